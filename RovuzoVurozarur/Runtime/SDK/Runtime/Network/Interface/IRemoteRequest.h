#pragma once
// IRemoteRequest: the backend as the account, the purchases and the
// analytics sender reach it. Served by the transport (WebRequestNetwork)
// from the SDK's game-launch step on.
//
//   remote->HandleRequest<LoginRequest, LoginResponse>(request,
//       [](std::shared_ptr<LoginResponse> response) { ... },
//       [](const std::string& errorName, const std::string& message, std::shared_ptr<LoginResponse>) { ... },
//       API::ServiceType::SERVICE_TYPE_PASSPORT);
//
// Exactly one of the two callbacks runs, once, on the main thread, at a
// later drain of the main-thread queue (never inside the call); the only
// exception is a request and response class that do not pair by name, which
// is refused with "Unknown" at once. Errors arrive as the member name of the
// backend's error code.
//
// Main thread.
#include <google/protobuf/message.h>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Interface/IAutoResolvable.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Interface/RemoteCallbacks.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/Common/ServiceType.h"

namespace DadodeZOZ::Network {

class IRemoteRequest : public Core::IAutoResolvable {
public:
    // Without authorization: whether the internet is reachable. With it:
    // also an account is installed and logged in (LoginStatus LOGIN).
    virtual bool IsRequestCapable(bool needAuthorize) = 0;

    template <class TSend, class TReceive>
    void HandleRequest(const TSend& send, OnResponse<TReceive> onResponse, OnNamedError<TReceive> onError,
                       API::ServiceType serviceType) {
        HandleRequest(send, TReceive::default_instance(), Detail::EraseCallback<TReceive>(std::move(onResponse)),
                      Detail::EraseCallback<TReceive, const std::string&>(std::move(onError)), serviceType);
    }

    // The erased form: `responseType` is the default instance of the
    // response class. `send` is read before the call returns.
    virtual void HandleRequest(const google::protobuf::Message& send, const google::protobuf::Message& responseType,
                               MessageHandler onResponse, NamedErrorHandler onError, API::ServiceType serviceType) = 0;
};

}  // namespace DadodeZOZ::Network
