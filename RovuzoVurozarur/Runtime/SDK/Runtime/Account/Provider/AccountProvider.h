#pragma once
// AccountProvider: one outside sign-in as the account uses it. A provider
// runs the sign-in, keeps the credential it obtained and turns it into the
// backend's login or bind request. The account creates one of each kind at
// its construction and keeps them for the process.
//
// Login reports exactly one of: callback(true, none), callback(false, text),
// cancelCallback(); on the main thread, never more than once per call.
//
// Main thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Account/AccountType.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/ProtocolTypes.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageCommon.h"

namespace DadodeZOZ::Account {

class AccountProvider {
public:
    using LoginCallback = std::function<void(bool success, const std::optional<std::string>& errorMsg)>;
    using CancelCallback = std::function<void()>;

    virtual ~AccountProvider() = default;

    virtual ::DadodeZOZ::Account::AccountType AccountType() const = 0;
    virtual void Initialize() = 0;
    virtual bool IsCurrentPlatformSupported() = 0;
    // The common record holds this provider's account id; false when no
    // record is registered.
    virtual bool HasBind() = 0;
    virtual bool CanBind() = 0;
    virtual void Login(LoginCallback callback, CancelCallback cancelCallback) = 0;
    // Forgets the provider's credential.
    virtual void Logout() = 0;
    virtual API::LoginRequest GenerateLoginRequest() = 0;
    virtual API::BindRequest GenerateBindRequest() = 0;
    // A request with confirm true, for every provider.
    virtual API::DeleteAccountRequest GenerateDeleteAccountRequest();

protected:
    // Expires with the provider: answers of an outside sign-in that arrive
    // after it went check it before they touch it.
    std::weak_ptr<void> Alive() const { return _alive; }

    // The registered common record, or null.
    static std::shared_ptr<Save::StorageCommon> StorageCommon();
    // The record's field read by `field` is not empty.
    static bool RecordHas(const Save::NullableText& (Save::StorageCommon::*field)() const);

private:
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace DadodeZOZ::Account
