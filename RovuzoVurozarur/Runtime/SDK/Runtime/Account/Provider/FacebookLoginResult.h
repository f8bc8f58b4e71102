#pragma once
#include <string>
#include <utility>

namespace DadodeZOZ::Account {

// What a social log-in gave: the access token, and whether it came from the
// limited log-in mode.
class FacebookLoginResult {
public:
    FacebookLoginResult(std::string accessToken, bool isLimitedLoginMode)
        : accessToken(std::move(accessToken)), isLimitedLoginMode(isLimitedLoginMode) {}

    std::string accessToken;
    bool isLimitedLoginMode;
};

}  // namespace DadodeZOZ::Account
