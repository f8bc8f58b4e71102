/*
 * Simulates a sign-in service whose answers are scripted and handed over by a per-frame pump. A
 * call is logged, checked against platform support, resolved through the script and passed to
 * Answer, which lets the dispatcher wait out the delay. The finished answer then runs on the
 * worker or moves into _ready until Update runs it. One non-recursive mutex guards the simulated
 * user, the credential states and _ready, so user callbacks are invoked with it released.
 */
#include "Vendors/PlatformSignIn/SignInManager.h"

#include <fmt/format.h>

#include <atomic>
#include <random>
#include <stdexcept>

#include "Engine/App/Application.h"

namespace Vendors::PlatformSignIn {
namespace {

// Otherwise 0 forces unsupported and 1 forces supported. It is static, so an override applies to
// every manager in the process until it is set back to none.
std::atomic<int> supportOverride{-1};  // -1: the platform decides

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

// Scripted failure codes are cast to this enum unchecked, so a value outside the list can arrive
// here; it matches no case and falls through to the final return.
const char* AuthorizationErrorCodeName(AuthorizationErrorCode code) {
    switch (code) {
        case AuthorizationErrorCode::Canceled: return "Canceled";
        case AuthorizationErrorCode::InvalidResponse: return "InvalidResponse";
        case AuthorizationErrorCode::NotHandled: return "NotHandled";
        case AuthorizationErrorCode::Failed: return "Failed";
        case AuthorizationErrorCode::Unknown: break;
    }
    return "Unknown";
}

std::string PersonName::Formatted() const {
    // With one part missing the sum is just the other part, so "Sam" with no family name gives
    // "Sam" without a trailing space.
    if (givenName.empty() || familyName.empty()) return givenName + familyName;
    return givenName + " " + familyName;
}

bool SignInManager::IsCurrentPlatformSupported() {
    if (const int forced = supportOverride.load(); forced >= 0) return forced == 1;
    const auto platform = Engine::Application::Platform();
    return platform == Engine::RuntimePlatform::IPhonePlayer || platform == Engine::RuntimePlatform::OSXPlayer;
}

void SignInManager::SetPlatformSupportedForTests(std::optional<bool> supported) {
    supportOverride = supported ? (*supported ? 1 : 0) : -1;
}

SignInManager::SignInManager() = default;

void SignInManager::SetCredentialsRevokedCallback(std::function<void(const std::string&)> callback) {
    _log.Record("SetCredentialsRevokedCallback");
    std::lock_guard lock(_mutex);
    _revoked = std::move(callback);
}

void SignInManager::GetCredentialState(const std::string& userId, std::function<void(CredentialState)> onSuccess,
                                       std::function<void(const AuthorizationError&)> onError) {
    _log.Record("GetCredentialState", {{"userId", userId}});
    // The platform check comes before the check of the id, so on an unsupported platform an empty
    // id gets the NotHandled answer and does not throw.
    if (!IsCurrentPlatformSupported()) return AnswerUnsupported(std::move(onError));
    if (userId.empty()) throw std::invalid_argument("GetCredentialState: the user id is empty");
    const Resolved outcome = _script.Take("GetCredentialState", DefaultStateDelay, Delivery::MainThread);
    // The outcome is fixed at the call, but the state is looked up when the answer runs, so a
    // SetCredentialState or RevokeCredentials made during the delay shows in the result.
    Answer(outcome, [this, userId, outcome, onSuccess = std::move(onSuccess), onError = std::move(onError)] {
        if (outcome.failure) {
            if (onError)
                onError({static_cast<AuthorizationErrorCode>(outcome.failure->code), outcome.failure->message});
            return;
        }
        CredentialState state = CredentialState::NotFound;
        {
            // The lock covers only the lookup; onSuccess runs after it is released and may call
            // back into the manager.
            std::lock_guard lock(_mutex);
            if (auto found = _states.find(userId); found != _states.end()) state = found->second;
        }
        if (onSuccess) onSuccess(state);
    });
}

void SignInManager::LoginWithPlatformId(const LoginArgs& args, std::function<void(const Credential&)> onSuccess,
                                        std::function<void(const AuthorizationError&)> onError) {
    _log.Record("LoginWithPlatformId", {{"includeEmail", args.options & IncludeEmail ? "true" : "false"},
                                        {"includeFullName", args.options & IncludeFullName ? "true" : "false"},
                                        {"nonce", args.nonce.value_or("")},
                                        {"state", args.state.value_or("")}});
    if (!IsCurrentPlatformSupported()) return AnswerUnsupported(std::move(onError));
    const Resolved outcome = _script.Take("LoginWithPlatformId", DefaultLoginDelay, Delivery::MainThread);
    // Only the option bits are copied, since args is a reference that may be gone when the answer
    // runs. The user, e-mail and name are read at that later moment, so a SetUser made in between
    // takes effect.
    Answer(outcome, [this, options = args.options, outcome, onSuccess = std::move(onSuccess),
                     onError = std::move(onError)] {
        if (outcome.failure) {
            if (onError)
                onError({static_cast<AuthorizationErrorCode>(outcome.failure->code), outcome.failure->message});
            return;
        }
        Credential credential;
        {
            std::lock_guard lock(_mutex);
            credential.user = _userId;
            if (_passwordCredential) {
                // This branch leaves _states and _issued alone: a saved password neither
                // authorizes the user nor counts as an issued token.
                credential.kind = Credential::Kind::Password;
                credential.password = "saved-password";
            } else {
                // The counter keeps successive credentials distinct and readable in order: the
                // first identity token starts with "id-token.1." and its authorization code ends
                // in ".0.1".
                ++_issued;
                std::random_device random;
                credential.identityToken = Bytes(fmt::format("id-token.{}.{:08x}{:08x}", _issued, random(), random()));
                credential.authorizationCode = Bytes(fmt::format("c{:08x}{:08x}.0.{}", random(), random(), _issued));
                if (options & IncludeEmail) credential.email = _email;
                if (options & IncludeFullName) credential.fullName = _fullName;
                _states[_userId] = CredentialState::Authorized;
            }
        }
        if (onSuccess) onSuccess(credential);
    });
}

void SignInManager::Update() {
    std::vector<std::function<void()>> due;
    {
        std::lock_guard lock(_mutex);
        // Swapping the batch out lets the answers run unlocked, as they take _mutex themselves.
        // Whatever becomes ready while they run waits for the next Update.
        due.swap(_ready);
    }
    for (auto& answer : due) answer();
}

void SignInManager::Answer(const Resolved& outcome, std::function<void()> answer) {
    // A silent outcome is dropped here, so neither callback is ever called.
    if (outcome.silent) return;
    if (outcome.delivery == Delivery::SdkThread) {
        _dispatcher.Deliver(outcome.delay, Delivery::SdkThread, std::move(answer));
        return;
    }
    // Through the plugin's own per-frame pump, not the engine's stage queue.
    _dispatcher.Deliver(outcome.delay, Delivery::SdkThread, [this, answer = std::move(answer)]() mutable {
        // This runs on the dispatcher's worker, possibly while the main thread is in Update, hence
        // the lock. A log-in with the 600 ms delay is queued here after that time and answered by
        // the following Update.
        std::lock_guard lock(_mutex);
        _ready.push_back(std::move(answer));
    });
}

void SignInManager::AnswerUnsupported(std::function<void(const AuthorizationError&)> onError) {
    // The defaults of Resolved mean no delay and not silent. The script is not consulted, so
    // queued outcomes stay in place for later calls.
    Resolved atNextUpdate;
    atNextUpdate.delivery = Delivery::MainThread;
    Answer(atNextUpdate, [onError = std::move(onError)] {
        if (onError) onError({AuthorizationErrorCode::NotHandled, "not supported on this platform"});
    });
}

void SignInManager::SetUser(std::string userId, std::optional<std::string> email, std::optional<PersonName> fullName) {
    std::lock_guard lock(_mutex);
    _userId = std::move(userId);
    _email = std::move(email);
    _fullName = std::move(fullName);
}

void SignInManager::SetCredentialState(const std::string& userId, CredentialState state) {
    std::lock_guard lock(_mutex);
    _states[userId] = state;
}

void SignInManager::SetAnswersPasswordCredential(bool password) {
    std::lock_guard lock(_mutex);
    _passwordCredential = password;
}

void SignInManager::RevokeCredentials(const std::string& userId) {
    std::lock_guard lock(_mutex);
    _states[userId] = CredentialState::Revoked;
    // The notice skips the dispatcher and the script: it has no delay and goes out with the next
    // Update.
    _ready.push_back([this, userId] {
        std::function<void(const std::string&)> revoked;
        {
            std::lock_guard inner(_mutex);
            // The callback is read at delivery, so one registered after the revocation but before
            // that Update still gets the notice. It is copied so that it can be called without the
            // lock.
            revoked = _revoked;
        }
        if (revoked) revoked("credentials revoked for " + userId);
    });
}

}  // namespace Vendors::PlatformSignIn
