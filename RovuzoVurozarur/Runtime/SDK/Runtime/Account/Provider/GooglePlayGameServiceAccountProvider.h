#pragma once
// The store platform's game service identity: a placeholder here that
// refuses every login with "PlatformNotSupported".
#include <optional>
#include <string>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Account/Provider/AccountProvider.h"

namespace DadodeZOZ::Account {

class GooglePlayGameServiceAccountProvider : public AccountProvider {
public:
    ::DadodeZOZ::Account::AccountType AccountType() const override { return AccountType::GooglePlayGameService; }
    void Initialize() override {}
    bool IsCurrentPlatformSupported() override { return false; }
    bool HasBind() override;
    bool CanBind() override { return IsCurrentPlatformSupported(); }
    void Login(LoginCallback callback, CancelCallback cancelCallback) override;
    void Logout() override { _authCode.reset(); }
    // Google (3); identifier the auth code or the empty text.
    API::LoginRequest GenerateLoginRequest() override;
    // Google (3); credential the auth code or the empty text; token type Code.
    API::BindRequest GenerateBindRequest() override;

private:
    std::optional<std::string> _authCode;
};

}  // namespace DadodeZOZ::Account
