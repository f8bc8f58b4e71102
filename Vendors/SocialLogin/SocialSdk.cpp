/*
 * Simulates a social network's log-in and event logging, keeping its state in memory. Init stores
 * the interface callback and later marks the SDK initialised, which LogIn requires before it will
 * consult the script and issue a token. Delayed answers go through the dispatcher, and event calls
 * only write to the log. A non-recursive mutex guards the state, so IsInitialized must be called,
 * and callbacks run, while it is not held.
 */
#include "Vendors/SocialLogin/SocialSdk.h"

#include <fmt/format.h>

#include <algorithm>
#include <random>

namespace Vendors::SocialLogin {
namespace {

std::string Joined(const std::vector<std::string>& items) {
    std::string text;
    // The comma goes in before each item once text is non-empty, so "email" and "friends" give
    // "email,friends" with none at the end.
    for (const auto& item : items) (text.empty() ? text : text += ',') += item;
    return text;
}

// The "param." prefix keeps a caller's parameter apart from the call's own arguments: a parameter
// named "currency" is logged as "param.currency".
CallLog::Arguments WithParameters(CallLog::Arguments arguments, const Parameters& parameters) {
    for (const auto& [name, value] : parameters) arguments.emplace_back("param." + name, ToText(value));
    return arguments;
}

}  // namespace

SocialSdk::SocialSdk() = default;

SocialSdk& SocialSdk::Shared() {
    static SocialSdk& sdk = *new SocialSdk();  // leaked on purpose: ProcessState.h
    return sdk;
}

void SocialSdk::Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideInterface) {
    _log.Record("Init");
    {
        std::lock_guard lock(_mutex);
        // Stored before the script is consulted, so even an Init scripted to stay silent replaces
        // the callback that later log-ins use.
        _onHideInterface = std::move(onHideInterface);
    }
    const Resolved outcome = _script.Take("Init", DefaultInitDelay, Delivery::MainThread);
    if (outcome.silent) return;
    _dispatcher.Deliver(outcome.delay, outcome.delivery,
                        [this, succeeded = !outcome.failure, onInitComplete = std::move(onInitComplete)] {
                            {
                                std::lock_guard lock(_mutex);
                                // A scripted failure still calls onInitComplete but leaves the
                                // flag as it was, so a failed second Init does not undo an earlier
                                // success. The flag is set first so that the callback already sees
                                // the new state.
                                _initialized = _initialized || succeeded;
                            }
                            if (onInitComplete) onInitComplete();
                        });
}

bool SocialSdk::IsInitialized() const {
    std::lock_guard lock(_mutex);
    return _initialized;
}

void SocialSdk::ActivateApp() { _log.Record("ActivateApp"); }

void SocialSdk::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                         std::function<void(const LoginResult&)> callback) {
    LogIn("LogInWithReadPermissions", permissions, std::move(callback));
}

void SocialSdk::LogInWithPublishPermissions(const std::vector<std::string>& permissions,
                                            std::function<void(const LoginResult&)> callback) {
    LogIn("LogInWithPublishPermissions", permissions, std::move(callback));
}

void SocialSdk::LogIn(const char* operation, const std::vector<std::string>& permissions,
                      std::function<void(const LoginResult&)> callback) {
    _log.Record(operation, {{"permissions", Joined(permissions)}});
    if (!IsInitialized()) {
        // This answer bypasses the script, so an outcome queued for "LogIn" remains for the first
        // log-in after initialisation.
        _dispatcher.Deliver(std::chrono::milliseconds(0), Delivery::MainThread, [callback = std::move(callback)] {
            LoginResult result;
            result.error = "SDK not initialised";
            if (callback) callback(result);
        });
        return;
    }
    // Both kinds of log-in share the script key "LogIn", while the log keeps the name of the
    // method that was called.
    const Resolved outcome = _script.Take("LogIn", DefaultLoginDelay, Delivery::MainThread);
    std::function<void(bool)> hide;
    {
        std::lock_guard lock(_mutex);
        // One copy serves both notices of this log-in, so the same callback hears false and then
        // true even if another Init replaces the stored one meanwhile.
        hide = _onHideInterface;
    }
    // Asked for ahead of the answer and on the same thread, so it still comes first when the
    // log-in delay is 0. It also precedes the silent check, because an unanswered log-in shows the
    // interface too.
    if (hide) _dispatcher.Deliver(std::chrono::milliseconds(0), outcome.delivery, [hide] { hide(false); });
    if (outcome.silent) return;
    _dispatcher.Deliver(
        outcome.delay, outcome.delivery, [this, outcome, permissions, hide, callback = std::move(callback)] {
            LoginResult result;
            if (outcome.failure && outcome.failure->code == CancelledCode) {
                result.cancelled = true;
            } else if (outcome.failure) {
                result.error = outcome.failure->message;
            } else {
                // The lock lasts to the end of this branch and is released before hide and
                // callback run, so they may read the token or start another log-in.
                std::lock_guard lock(_mutex);
                AccessToken token;
                ++_issued;
                std::random_device random;
                token.tokenString = fmt::format("social-{}-{:08x}{:08x}", _issued, random(), random());
                // The number grows with each token issued by this instance: the first has user id
                // "100001", the second "100002".
                token.userId = fmt::format("{}", 100000 + _issued);
                token.expirationTime = std::chrono::system_clock::now() + _lifetime;
                for (const auto& permission : permissions) {
                    // The declined list is read when the answer runs. Requesting "email" and
                    // "friends" with "friends" declined puts "email" in permissions and "friends"
                    // in declinedPermissions; the log-in succeeds either way.
                    const bool declined = std::find(_declined.begin(), _declined.end(), permission) != _declined.end();
                    (declined ? token.declinedPermissions : token.permissions).push_back(permission);
                }
                _token = token;
                result.accessToken = token;
            }
            if (hide) hide(true);
            if (callback) callback(result);
        });
}

void SocialSdk::LogOut() {
    _log.Record("LogOut");
    std::lock_guard lock(_mutex);
    _token.reset();
}

bool SocialSdk::IsLoggedIn() const {
    std::lock_guard lock(_mutex);
    // An expired token counts as logged out here, yet CurrentAccessToken still returns it until
    // LogOut, a reset or a new log-in, so callers there must check the expiry themselves.
    return _token && _token->expirationTime > std::chrono::system_clock::now();
}

std::optional<AccessToken> SocialSdk::CurrentAccessToken() const {
    std::lock_guard lock(_mutex);
    return _token;
}

std::optional<AuthenticationToken> SocialSdk::CurrentAuthenticationToken() const { return std::nullopt; }

void SocialSdk::LogAppEvent(const std::string& eventName, std::optional<float> valueToSum,
                            const Parameters& parameters) {
    // The initialisation state is logged with the event, which lets a test tell events sent too
    // early from accepted ones.
    CallLog::Arguments arguments{{"eventName", eventName}, {"initialized", IsInitialized() ? "true" : "false"}};
    if (valueToSum) arguments.emplace_back("valueToSum", fmt::format("{}", *valueToSum));
    _log.Record("LogAppEvent", WithParameters(std::move(arguments), parameters));
}

void SocialSdk::LogPurchase(double amount, const std::string& currency, const Parameters& parameters) {
    _log.Record("LogPurchase", WithParameters({{"amount", fmt::format("{}", amount)},
                                               {"currency", currency},
                                               {"initialized", IsInitialized() ? "true" : "false"}},
                                              parameters));
}

void SocialSdk::SetDeclinedPermissions(std::vector<std::string> permissions) {
    std::lock_guard lock(_mutex);
    _declined = std::move(permissions);
}

void SocialSdk::SetTokenLifetime(std::chrono::seconds lifetime) {
    std::lock_guard lock(_mutex);
    // Applies to tokens issued from now on; the current token keeps the expiry it was given.
    _lifetime = lifetime;
}

void SocialSdk::ExpireAccessToken() {
    std::lock_guard lock(_mutex);
    // One second back is enough for IsLoggedIn to turn false at once. Without a token this does
    // nothing.
    if (_token) _token->expirationTime = std::chrono::system_clock::now() - std::chrono::seconds(1);
}

void SocialSdk::ResetForTests() {
    // Pending answers go first: one that ran after the fields below were cleared could set
    // _initialized or _token again.
    _dispatcher.Drop();
    _script.Clear();
    _log.Clear();
    std::lock_guard lock(_mutex);
    _initialized = false;
    _onHideInterface = nullptr;
    _token.reset();
    _declined.clear();
    _lifetime = DefaultTokenLifetime;
}

}  // namespace Vendors::SocialLogin
