#pragma once
// The platform's sign-in (AppleAPI): supported only where the plugin says so
// (never on Android).
#include <string>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Account/Provider/AccountProvider.h"

namespace DadodeZOZ::Account {

class AppleAccountProvider : public AccountProvider {
public:
    ::DadodeZOZ::Account::AccountType AccountType() const override { return AccountType::Apple; }
    void Initialize() override;
    bool IsCurrentPlatformSupported() override;
    bool HasBind() override;
    bool CanBind() override { return IsCurrentPlatformSupported(); }
    void Login(LoginCallback callback, CancelCallback cancelCallback) override;
    void Logout() override;
    // Apple (2); identifier the identity token; "code" the authorization code.
    API::LoginRequest GenerateLoginRequest() override;
    // Apple (2); credential the identity token; token type IdToken; nonce
    // the authorization code.
    API::BindRequest GenerateBindRequest() override;

private:
    const std::string& IdentityToken() const { return _identityToken; }
    const std::string& AuthorizationCode() const { return _authorizationCode; }

    std::string _identityToken;
    std::string _authorizationCode;
};

}  // namespace DadodeZOZ::Account
