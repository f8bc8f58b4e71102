#pragma once
// INetwork: the backend transport with its clock. Beside IRemoteRequest it
// answers reachability and the server time learnt from responses, and sends
// with errors as codes of the backend's table (API::Error) instead of names.
//
// Main thread.
#include <google/protobuf/message.h>

#include <cstdint>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Interface/IRemoteRequest.h"

namespace DadodeZOZ::Network {

class INetwork : public IRemoteRequest {
public:
    // False only when the platform reports the internet as not reachable.
    virtual bool HasNetwork() = 0;
    // The device clock (Unix ms) plus the offset of the last server time.
    virtual std::int64_t GetServerTime() = 0;
    // GetServerTime, but the device clock is not trusted once it went back,
    // or more than two hours passed since the last server time.
    virtual std::int64_t GetValidateServerTime() = 0;
    // The last server time received (ms); 0 = never.
    virtual std::int64_t GetLastSyncServerTime() = 0;
    // A server time has been received.
    virtual bool HasConnectServer() = 0;

    template <class TSend, class TReceive>
    void Send(const TSend& send, OnResponse<TReceive> onResponse, OnError<TReceive> onError,
              API::ServiceType serviceType) {
        Send(send, TReceive::default_instance(), Detail::EraseCallback<TReceive>(std::move(onResponse)),
             Detail::EraseCallback<TReceive, API::Error>(std::move(onError)), serviceType);
    }

    // The erased form, as IRemoteRequest::HandleRequest's.
    virtual void Send(const google::protobuf::Message& send, const google::protobuf::Message& responseType,
                      MessageHandler onResponse, CodedErrorHandler onError, API::ServiceType serviceType) = 0;

    using IRemoteRequest::HandleRequest;
};

}  // namespace DadodeZOZ::Network
