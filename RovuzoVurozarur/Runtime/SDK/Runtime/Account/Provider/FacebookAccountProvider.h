#pragma once
// The social network's sign-in (FacebookAPI): supported everywhere, the one
// provider that is active on Android.
#include <optional>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Account/Provider/AccountProvider.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Account/Provider/FacebookLoginResult.h"

namespace DadodeZOZ::Account {

class FacebookAccountProvider : public AccountProvider {
public:
    ::DadodeZOZ::Account::AccountType AccountType() const override { return AccountType::Facebook; }
    void Initialize() override;
    bool IsCurrentPlatformSupported() override { return true; }
    bool HasBind() override;
    bool CanBind() override { return true; }
    void Login(LoginCallback callback, CancelCallback cancelCallback) override;
    void Logout() override;
    // Facebook (4); identifier the result's access token; "is_limited"
    // "True"/"False" when a result is held.
    API::LoginRequest GenerateLoginRequest() override;
    // Facebook (4); credential the access token; token type AccessToken.
    API::BindRequest GenerateBindRequest() override;

private:
    std::optional<FacebookLoginResult> _loginResult;
};

}  // namespace DadodeZOZ::Account
