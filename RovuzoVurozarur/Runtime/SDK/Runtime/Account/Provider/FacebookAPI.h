#pragma once
// FacebookAPI: the shell's calls into the social network's SDK
// (Vendors::SocialLogin::SocialSdk::Shared()).
//
// Initialize is the only initialisation of that SDK in the shell: the
// tracking side relies on it and logs app events only once it has
// completed. While the SDK's interface covers the game the time scale is 0;
// showing the game again restores the scale saved at the first hide (a second
// hide before the show keeps the first saved value, so the game never stays
// frozen).
//
// Login answers once, on the main thread: with a result and no error, or no
// result and an SDKError (ErrorUserCanceled "user canceled", ErrorChannelError
// with the SDK's text, ErrorUnknown "result is null, but token is illegal,
// this shouldn't happen"). A current token that has not expired answers at
// once without showing anything (expiry compared on the UTC clock); with
// checkPermission it must also hold every requested permission.
//
// Main thread; the static state has no lock.
#include <functional>
#include <optional>
#include <string>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Account/Provider/FacebookLoginResult.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/SDKError.h"

namespace DadodeZOZ::Account {

class FacebookAPI {
public:
    using LoginCallback = std::function<void(const std::optional<FacebookLoginResult>& result,
                                             const std::optional<Core::SDKError>& error)>;

    static void Initialize();
    static void Login(LoginCallback onLoginCallback, bool checkPermission);
    static void LogOut();
    static bool IsLogin();
    // The current access token's text; none when logged out.
    static std::optional<std::string> GetToken();

    // The app event `eventType` with a value of 1 and {"ad_type": adType};
    // nothing before the SDK is initialised.
    void LogAdEvent(const std::string& adType, const std::string& eventType);

    // The time scale saved while the interface covers the game.
    static float LastTimeScale();
    // Forgets the saved time scale and the hidden state. Tests only.
    static void ResetForTests();
};

}  // namespace DadodeZOZ::Account
