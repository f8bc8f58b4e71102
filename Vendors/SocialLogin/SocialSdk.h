#pragma once
// Stand-in of the social network's SDK: its login half (initialisation, app
// activation, log-in with read or publish permissions, log-out, the current
// access token) and its app-events half (app events with a value to sum and
// parameters, purchases). The app-events calls are accepted only once the
// SDK is initialised, as on a device; before that they are recorded and
// dropped.
//
// What a device shows, and so does this:
//   - Init answers onInitComplete on the main thread after DefaultInitDelay;
//     IsInitialized turns true just before.
//   - A log-in covers the game with the SDK's interface: onHideInterface(false)
//     on the main thread at the next frame, then, after the user's answer
//     (DefaultLoginDelay), onHideInterface(true) and the log-in callback with
//     its LoginResult, on the main thread. The user's answer is scripted:
//     "LogIn" (both kinds of log-in) answers a fresh access token with the
//     requested permissions (less the declined ones); Fail(CancelledCode, …)
//     is the user closing the dialog; Fail(other, message) an error with that
//     message; NoAnswer leaves the interface up for ever.
//   - A log-in before Init answers at once (on the next frame) with the error
//     "SDK not initialised" and shows nothing.
//   - The access token lives in memory for the process (a new instance starts
//     logged out), with an expiry DefaultTokenLifetime after the log-in.
//   - No authentication token on this platform (that is a limited-login
//     feature of another platform): CurrentAuthenticationToken is none.
//
// Scripted operations: "Init", "LogIn". Every public call is recorded.
//
// Threading: calls come from the main thread; callbacks arrive there (the
// thread is scriptable). State reads are safe from any thread.
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Vendors/Common/CallLog.h"
#include "Vendors/Common/Dispatcher.h"
#include "Vendors/Common/Script.h"
#include "Vendors/Common/Value.h"

namespace Vendors::SocialLogin {

struct AccessToken {
    std::string tokenString;
    std::string userId;
    std::chrono::system_clock::time_point expirationTime;
    std::vector<std::string> permissions;
    std::vector<std::string> declinedPermissions;
};

struct AuthenticationToken {
    std::string tokenString;
    std::string nonce;
};

// The answer of a log-in: cancelled, an error text, or the new token.
struct LoginResult {
    bool cancelled = false;
    std::string error;  // empty unless the log-in failed
    std::optional<AccessToken> accessToken;
};

using Parameters = std::vector<std::pair<std::string, Value>>;

class SocialSdk {
public:
    // The error code that, scripted for "LogIn", is the user cancelling.
    static constexpr int CancelledCode = 4201;
    static constexpr std::chrono::milliseconds DefaultInitDelay{120};
    static constexpr std::chrono::milliseconds DefaultLoginDelay{800};
    static constexpr std::chrono::hours DefaultTokenLifetime{24 * 60};

    SocialSdk();
    // The process's SDK, the one the shell's code calls (leaked on purpose:
    // Engine/Core/ProcessState.h). Tests may make their own instances too.
    static SocialSdk& Shared();

    // --- the vendor's client interface
    void Init(std::function<void()> onInitComplete, std::function<void(bool isGameShown)> onHideInterface);
    bool IsInitialized() const;
    void ActivateApp();
    void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                  std::function<void(const LoginResult&)> callback);
    void LogInWithPublishPermissions(const std::vector<std::string>& permissions,
                                     std::function<void(const LoginResult&)> callback);
    void LogOut();
    bool IsLoggedIn() const;
    std::optional<AccessToken> CurrentAccessToken() const;
    std::optional<AuthenticationToken> CurrentAuthenticationToken() const;
    void LogAppEvent(const std::string& eventName, std::optional<float> valueToSum, const Parameters& parameters);
    void LogPurchase(double amount, const std::string& currency, const Parameters& parameters);

    // --- the world around it, for tests
    Script& Scripted() { return _script; }
    const CallLog& Log() const { return _log; }
    // Permissions the user turns down at the next log-ins.
    void SetDeclinedPermissions(std::vector<std::string> permissions);
    void SetTokenLifetime(std::chrono::seconds lifetime);
    // The current token's expiry moves to the past (a token that ran out).
    void ExpireAccessToken();
    // Back to a fresh process: nothing initialised, logged out, no script, an
    // empty log, pending answers dropped.
    void ResetForTests();

private:
    void LogIn(const char* operation, const std::vector<std::string>& permissions,
               std::function<void(const LoginResult&)> callback);

    CallLog _log;
    Script _script;
    mutable std::mutex _mutex;
    bool _initialized = false;
    std::function<void(bool)> _onHideInterface;
    std::optional<AccessToken> _token;
    std::vector<std::string> _declined;
    std::chrono::seconds _lifetime = DefaultTokenLifetime;
    int _issued = 0;
    Dispatcher _dispatcher{"social SDK"};  // last: it goes first, before what its answers touch
};

}  // namespace Vendors::SocialLogin
