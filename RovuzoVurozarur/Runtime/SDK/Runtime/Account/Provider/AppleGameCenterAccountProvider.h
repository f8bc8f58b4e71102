#pragma once
// The platform's game service identity: a placeholder here that refuses
// every login with "PlatformNotSupported"; its requests carry only the
// provider Apple.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Account/Provider/AccountProvider.h"

namespace DadodeZOZ::Account {

class AppleGameCenterAccountProvider : public AccountProvider {
public:
    ::DadodeZOZ::Account::AccountType AccountType() const override { return AccountType::AppleGameCenter; }
    void Initialize() override {}
    bool IsCurrentPlatformSupported() override { return false; }
    bool HasBind() override;
    bool CanBind() override { return IsCurrentPlatformSupported(); }
    void Login(LoginCallback callback, CancelCallback cancelCallback) override;
    // Empties the kept identity.
    void Logout() override;
    API::LoginRequest GenerateLoginRequest() override;
    API::BindRequest GenerateBindRequest() override;

private:
    std::string _playerId;
    std::string _publicKeyUrl;
    std::optional<std::vector<std::uint8_t>> _signature;
    std::optional<std::vector<std::uint8_t>> _salt;
    std::uint64_t _timestamp = 0;
};

}  // namespace DadodeZOZ::Account
