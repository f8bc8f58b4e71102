#pragma once
// IAccount: the player's account as the game logic drives it: log in, bind a
// social or platform account, delete the account. Served by the account from
// its module's game-launch step on.
//
//   account->Bind(&request, [](const API::BindResponse& r) { ... },
//                 [](const std::string& errorNo, const std::string& errorMsg) { ... });
//
// Each callback may be empty. At most one of the two callbacks of a call
// runs, once, on the main thread. Failures pass (errno, errmsg): the
// backend's error name and message as the transport gives them
// ("AuthInvalidToken", ...), or one of the account's own pairs:
// ("STORAGE_NOT_FOUND", "Storage Not Found"), ("PROVIDER_LOGIN_FAILED", the
// provider's text or "Provider login failed"), ("USER_CANCELED", "User
// canceled login" / "User canceled bind"), ("INVALID_REQUEST", "BindRequest
// is null" / "DeleteAccountRequest is null").
//
// Main thread.
#include <functional>
#include <string>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Interface/IAccountStatus.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/ProtocolTypes.h"

namespace DadodeZOZ::Account {

class IAccount : public Core::IAccountStatus {
public:
    template <class TResponse>
    using OnSuccess = std::function<void(const TResponse& response)>;
    using OnError = std::function<void(const std::string& errorNo, const std::string& errorMsg)>;

    // Logs in with the device's identity, or with the stored social identity
    // where its provider works on this platform.
    virtual void Login(OnSuccess<API::LoginResponse> onSuccess, OnError onError) = 0;
    // `request` null is refused; it is read before the call returns.
    virtual void Bind(const API::BindRequest* request, OnSuccess<API::BindResponse> onSuccess, OnError onError) = 0;
    // `request` null is refused; it is sent confirmed.
    virtual void DeleteAccount(const API::DeleteAccountRequest* request,
                               OnSuccess<API::DeleteAccountResponse> onSuccess, OnError onError) = 0;
};

}  // namespace DadodeZOZ::Account
