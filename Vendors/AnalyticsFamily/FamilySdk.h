#pragma once
// Stand-in of the app-platform SDK family: the dependency check and default
// app, push messaging (token and messages), crash reporting, analytics, and
// remote configuration.
//
// What a device shows, and so does this:
//   - CheckAndFixDependencies answers its status on the SDK's worker thread
//     after DefaultDependencyDelay: Available, or, scripted
//     Fail(status, …) for "CheckDependencies", that DependencyStatus.
//     DefaultApp throws std::logic_error until an Available answer came.
//   - Messaging: setting the token handler sends the current token to it on
//     the SDK's worker thread (DefaultTokenDelay later; scripted
//     "TokenReceived"); a new token (SetMessagingToken, a refresh) and every
//     push (SendMessage) go to the handlers there again, as often as they
//     come. A push without a message body arrives as none.
//   - Crash reporting and analytics only record: no network here.
//   - Remote configuration: FetchAsync completes on the worker thread after
//     DefaultFetchDelay. A fetch younger than the cache expiration (on
//     Engine::RealTime) is served from the cache (the values fetched last);
//     otherwise it takes the server's values (SetServerValues). A scripted failure ("Fetch")
//     completes with LastFetchStatus Failure and changes nothing. Fetched
//     values are read only after ActivateAsync, which completes on the worker
//     after DefaultActivateDelay (scripted "Activate") with whether anything
//     new became active. GetString and GetBool read the active values; a key
//     without a value is "" and false; a boolean is true for "1", "true",
//     "t", "yes", "y" and "on" in any case.
//
// Every public call is recorded.
//
// Threading: calls may come from any thread; answers and handlers run on the
// SDK's worker thread (scriptable to the main thread).
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Engine/Loop/RealTime.h"
#include "Vendors/Common/CallLog.h"
#include "Vendors/Common/Dispatcher.h"
#include "Vendors/Common/Script.h"

namespace Vendors::AnalyticsFamily {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};
const char* DependencyStatusName(DependencyStatus status);

struct Notification {
    std::string title;
    std::string body;
};

struct Message {
    std::string messageId;
    std::string from;
    std::map<std::string, std::string> data;
    std::optional<Notification> notification;
};

// An analytics event parameter: text, integer or double.
struct Parameter {
    std::string name;
    std::variant<std::string, int64_t, double> value;
};

enum class FetchStatus { Success, Failure, Pending };

class FamilySdk {
public:
    static constexpr std::chrono::milliseconds DefaultDependencyDelay{200};
    static constexpr std::chrono::milliseconds DefaultTokenDelay{400};
    static constexpr std::chrono::milliseconds DefaultFetchDelay{350};
    static constexpr std::chrono::milliseconds DefaultActivateDelay{30};

    FamilySdk();
    // The process's SDK (leaked on purpose: Engine/Core/ProcessState.h).
    static FamilySdk& Shared();

    // --- app
    void CheckAndFixDependencies(std::function<void(DependencyStatus)> onChecked);
    std::string DefaultApp();

    // --- messaging
    void SetTokenReceivedHandler(std::function<void(const std::string& token)> handler);
    void SetMessageReceivedHandler(std::function<void(const std::optional<Message>& message)> handler);

    // --- crash reporting
    void SetCrashCollectionEnabled(bool enabled);
    void SetReportUncaughtExceptionsAsFatal(bool fatal);
    void LogException(const std::string& type, const std::string& message, const std::string& stackTrace);
    void SetCrashUserId(const std::string& userId);
    void SetCustomKey(const std::string& key, const std::string& value);

    // --- analytics
    void SetAnalyticsUserId(const std::string& userId);
    void LogEvent(const std::string& name);
    void LogEvent(const std::string& name, const Parameter& parameter);
    void LogEvent(const std::string& name, const std::vector<Parameter>& parameters);

    // --- remote configuration
    void FetchAsync(std::chrono::seconds cacheExpiration, std::function<void()> onComplete);
    FetchStatus LastFetchStatus() const;
    void ActivateAsync(std::function<void(bool activated)> onComplete);
    std::string GetString(const std::string& key) const;
    bool GetBool(const std::string& key) const;

    // --- the world around it, for tests
    Script& Scripted() { return _script; }
    const CallLog& Log() const { return _log; }
    // A new push token: sent to the token handler, when set.
    void SetMessagingToken(std::string token);
    // A push arriving: sent to the message handler, when set.
    void SendMessage(std::optional<Message> message);
    void SetServerValues(std::map<std::string, std::string> values);
    void ResetForTests();

private:
    void SendToken();

    CallLog _log;
    Script _script;
    mutable std::mutex _mutex;
    bool _available = false;
    std::string _token = "push-token-00000000000000000001";
    std::function<void(const std::string&)> _tokenHandler;
    std::function<void(const std::optional<Message>&)> _messageHandler;
    std::map<std::string, std::string> _server, _fetched, _active;
    std::optional<Engine::RealTime::TimePoint> _lastFetch;
    bool _fetchedPending = false;  // fetched values not yet activated
    FetchStatus _fetchStatus = FetchStatus::Pending;
    Dispatcher _dispatcher{"app platform SDK"};  // last: it goes first
};

}  // namespace Vendors::AnalyticsFamily
