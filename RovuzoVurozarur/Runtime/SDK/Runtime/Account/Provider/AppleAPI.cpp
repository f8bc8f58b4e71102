/*
 * Runs the platform sign-in over one process-wide state: the plugin's manager, the held credential
 * and a single waiting callback. Login answers from the held credential if it can; otherwise it
 * parks the callback and starts the plugin, whose answer reaches OnCredential or OnSignInError.
 * Both take the callback out before they call it. Initialize has to run before Login, since
 * without a manager a new sign-in is refused.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Account/Provider/AppleAPI.h"

#include <memory>
#include <utility>

#include "Engine/Tasks/Forget.h"
#include "Engine/Tasks/NextFrame.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/Core/Loop/Loop.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Prefs.h"
#include "Vendors/PlatformSignIn/SignInManager.h"

namespace DadodeZOZ::Account {
namespace {

namespace Log = RovuzoVurozarur::Log;
namespace Prefs = RovuzoVurozarur::Utility::Prefs;
namespace SignIn = Vendors::PlatformSignIn;
using Core::SDKError;
using Core::SDKErrorCode;

// The manager stays null until Initialize runs on a supported platform. A non-empty pending
// callback is what marks a sign-in as open.
struct State {
    std::shared_ptr<SignIn::SignInManager> manager;
    std::optional<AppleCredentialInfo> credential;
    AppleAPI::LoginCallback pending;
};

State& Static() {
    // Since the state is not destroyed at exit, a late callback can still reach it.
    static State& state = *new State();  // leaked: ProcessState.h
    return state;
}

std::string Utf8(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Answers on the next frame, as the plugin's own answers arrive.
Engine::Task<> AnswerLater(AppleAPI::LoginCallback callback, SDKError error) {
    // The callback and error are taken by value because the coroutine outlives the Login call that
    // started it.
    co_await Engine::NextFrame();
    callback(std::nullopt, std::nullopt, error);
}

void OnCredential(const SignIn::Credential& credential) {
    State& state = Static();
    // Emptied before the callback runs, so a callback that calls Login again after a failure is
    // not refused as already in progress.
    AppleAPI::LoginCallback callback = std::exchange(state.pending, nullptr);
    if (credential.kind != SignIn::Credential::Kind::PlatformId) {
        if (callback)
            callback(std::nullopt, std::nullopt, SDKError(SDKErrorCode::ErrorUnknown, 0, "AppleIdCredential Is Null"));
        return;
    }
    AppleCredentialInfo info;
    // Kept across runs, so the next Initialize can ask the plugin whether this user's credential
    // still stands.
    Prefs::SetString(AppleAPI::AppleUserIdKey, credential.user);
    // Name and email are optional in the answer; when absent they stay empty strings and do not
    // fail the sign-in.
    if (credential.fullName) info.FullName = credential.fullName->Formatted();
    if (credential.email) info.Email = *credential.email;
    info.IdentityToken = Utf8(credential.identityToken);
    info.AuthorizationCode = Utf8(credential.authorizationCode);
    // Stored before the callback runs, so code called from it already finds CredentialInfo filled,
    // and a later Login can answer without the plugin.
    state.credential = info;
    if (callback) callback(info.IdentityToken, info.AuthorizationCode, std::nullopt);
}

void OnSignInError(const SignIn::AuthorizationError& error) {
    // The slot is freed even if the callback is empty, which lets the next sign-in start.
    AppleAPI::LoginCallback callback = std::exchange(Static().pending, nullptr);
    if (!callback) return;
    const SDKErrorCode code = error.code == SignIn::AuthorizationErrorCode::Canceled ? SDKErrorCode::ErrorUserCanceled
                                                                                     : SDKErrorCode::ErrorUnknown;
    callback(std::nullopt, std::nullopt, SDKError(code, 0, error.message));
}

}  // namespace

void AppleAPI::Initialize() {
    if (!SignIn::SignInManager::IsCurrentPlatformSupported()) return;
    State& state = Static();
    state.manager = std::make_shared<SignIn::SignInManager>();
    state.manager->SetCredentialsRevokedCallback([](const std::string&) {});
    if (Prefs::HasKey(AppleUserIdKey)) {
        // The answer comes later through the manager's update. An error here is just logged and
        // the user id stays, since a failed query does not show that the credential was revoked.
        state.manager->GetCredentialState(
            Prefs::GetString(AppleUserIdKey),
            [](SignIn::CredentialState credentialState) {
                if (credentialState == SignIn::CredentialState::Revoked ||
                    credentialState == SignIn::CredentialState::NotFound) {
                    Prefs::DeleteKey(AppleUserIdKey);
                }
            },
            [](const SignIn::AuthorizationError& error) {
                Log::Error(std::string("authorizationErrorCode:") + SignIn::AuthorizationErrorCodeName(error.code));
            });
    }
    // The update listener holds a weak pointer so that it does not keep the manager alive. After a
    // reset or a second Initialize drops the old manager, its listener finds nothing and does no
    // work.
    std::weak_ptr<SignIn::SignInManager> manager = state.manager;
    RovuzoVurozarur::Utility::Loop::AddUpdateListener(RovuzoVurozarur::Utility::Loop::Listener::FromCallable([manager] {
        if (const auto live = manager.lock()) live->Update();
    }));
}

bool AppleAPI::IsCurrentPlatformSupported() { return SignIn::SignInManager::IsCurrentPlatformSupported(); }

void AppleAPI::Login(LoginCallback onLoginBack) {
    State& state = Static();
    // Both tokens must be present, because the caller needs the pair. A credential with one of
    // them empty goes on to a new sign-in. This path answers before Login returns.
    if (state.credential && !state.credential->AuthorizationCode.empty() && !state.credential->IdentityToken.empty()) {
        onLoginBack(state.credential->IdentityToken, state.credential->AuthorizationCode, std::nullopt);
        return;
    }
    if (!state.manager) {
        Engine::Forget(
            AnswerLater(std::move(onLoginBack), SDKError(SDKErrorCode::ErrorNotSupported, 0, "PlatformNotSupported")));
        return;
    }
    // There is one slot for a callback; overwriting it would leave the first caller without an
    // answer.
    if (state.pending) {
        Engine::Forget(AnswerLater(std::move(onLoginBack),
                                   SDKError(SDKErrorCode::ErrorHasInProgress, 0, "a sign-in is already in progress")));
        return;
    }
    // Set before the plugin is called, because both answer handlers look for the callback here.
    state.pending = std::move(onLoginBack);
    SignIn::LoginArgs args;
    args.options = SignIn::IncludeEmail | SignIn::IncludeFullName;
    state.manager->LoginWithPlatformId(args, OnCredential, OnSignInError);
}

// The manager and a pending callback are left alone, so a sign-in still open can fill the
// credential again.
void AppleAPI::Logout() { Static().credential.reset(); }

const std::optional<AppleCredentialInfo>& AppleAPI::CredentialInfo() { return Static().credential; }

Vendors::PlatformSignIn::SignInManager* AppleAPI::ManagerForTests() { return Static().manager.get(); }

void AppleAPI::ResetForTests() { Static() = State(); }

}  // namespace DadodeZOZ::Account
