#pragma once
namespace DadodeZOZ::Account {

// The outside sign-ins the account can log in or bind through. No provider
// is registered under Google.
enum class AccountType {
    Facebook = 0,
    Apple = 1,
    AppleGameCenter = 2,
    Google = 3,
    GooglePlayGameService = 4,
};

}  // namespace DadodeZOZ::Account
