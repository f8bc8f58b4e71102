#pragma once
// AppleAPI: the shell's calls into the platform's sign-in plugin
// (Vendors::PlatformSignIn::SignInManager).
//
// Initialize creates the plugin's manager only where the platform has the
// service, checks the last signed-in user id kept under "AppleUserId" (a
// revoked or unknown credential forgets it) and drives the manager's
// per-frame update, through which its answers arrive on the main thread.
//
// Login answers once: at once from a credential already held, otherwise when
// the sign-in answers: (identityToken, authorizationCode, none) for a
// platform-id credential, or (none, none, error) with ErrorUserCanceled for
// a cancelled sheet and ErrorUnknown otherwise ("AppleIdCredential Is Null"
// for another kind of credential). Where the platform has no service, and
// while an earlier sign-in is still open, it answers ErrorNotSupported or
// ErrorHasInProgress on the next frame instead of leaving a caller waiting.
//
// Main thread; the static state has no lock.
#include <functional>
#include <optional>
#include <string>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/SDKError.h"

namespace Vendors::PlatformSignIn {
class SignInManager;
}

namespace DadodeZOZ::Account {

struct AppleCredentialInfo {
    std::string IdentityToken;
    std::string AuthorizationCode;
    std::string Email;
    std::string FullName;
};

class AppleAPI {
public:
    static constexpr const char* AppleUserIdKey = "AppleUserId";

    using LoginCallback = std::function<void(const std::optional<std::string>& identityToken,
                                             const std::optional<std::string>& authorizationCode,
                                             const std::optional<Core::SDKError>& error)>;

    static void Initialize();
    static bool IsCurrentPlatformSupported();
    static void Login(LoginCallback onLoginBack);
    // Forgets the held credential; "AppleUserId" stays.
    static void Logout();

    // The credential held, or none.
    static const std::optional<AppleCredentialInfo>& CredentialInfo();
    // The plugin's manager Initialize created, or null. Tests script it.
    static Vendors::PlatformSignIn::SignInManager* ManagerForTests();
    // Drops the manager, the credential and a pending callback. Tests only.
    static void ResetForTests();
};

}  // namespace DadodeZOZ::Account
