/*
 * Answers SDK calls in process: an asynchronous call is logged, its outcome is taken from _script,
 * and _dispatcher runs the answer later, so results come through callbacks. Remote values move
 * through three maps guarded by _mutex: SetServerValues fills _server, a completed fetch copies it
 * to _fetched, and a completed activation copies that to _active, which GetString and GetBool
 * read. Answers hold _mutex just to change or copy state and call the user's function after
 * releasing it, so a callback may call back into the SDK.
 */
#include "Vendors/AnalyticsFamily/FamilySdk.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "Engine/Core/Ascii.h"

namespace Vendors::AnalyticsFamily {
namespace {

// The held type goes in front of the value, so the text "3" is logged as string:3 and the integer
// 3 as long:3.
std::string ParameterText(const Parameter& parameter) {
    struct Visit {
        std::string operator()(const std::string& text) const { return "string:" + text; }
        std::string operator()(int64_t number) const { return "long:" + std::to_string(number); }
        // fmt writes the shortest text that reads back as the same double: 0.5 gives double:0.5,
        // where std::to_string would give 0.500000.
        std::string operator()(double number) const { return fmt::format("double:{}", number); }
    };
    return std::visit(Visit{}, parameter.value);
}

}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        // Shares the return below with values outside the enum, which a scripted failure code can
        // produce: 42 also reads UnavailableOther.
        case DependencyStatus::UnavailableOther: break;
    }
    return "UnavailableOther";
}

FamilySdk::FamilySdk() = default;

FamilySdk& FamilySdk::Shared() {
    static FamilySdk& sdk = *new FamilySdk();  // leaked on purpose: ProcessState.h
    return sdk;
}

void FamilySdk::CheckAndFixDependencies(std::function<void(DependencyStatus)> onChecked) {
    _log.Record("CheckAndFixDependencies");
    const Resolved outcome = _script.Take("CheckDependencies", DefaultDependencyDelay, Delivery::SdkThread);
    // A silent outcome ends here: onChecked is never called and _available keeps its value.
    if (outcome.silent) return;
    // A scripted failure code is taken as the enumerator's position, so reordering the enum
    // changes what scripts mean; code 3 gives UnavailableMissing.
    const auto status =
        outcome.failure ? static_cast<DependencyStatus>(outcome.failure->code) : DependencyStatus::Available;
    _dispatcher.Deliver(outcome.delay, outcome.delivery, [this, status, onChecked = std::move(onChecked)] {
        {
            std::lock_guard lock(_mutex);
            // One Available answer is enough: a later check that fails still reports its status
            // but does not take the default app away.
            _available = _available || status == DependencyStatus::Available;
        }
        if (onChecked) onChecked(status);
    });
}

std::string FamilySdk::DefaultApp() {
    _log.Record("DefaultApp");
    // The call is logged before the check, so an attempt that throws is in the log too.
    std::lock_guard lock(_mutex);
    if (!_available) throw std::logic_error("the default app is not available before the dependency check");
    return "[DEFAULT]";
}

void FamilySdk::SetTokenReceivedHandler(std::function<void(const std::string&)> handler) {
    _log.Record("SetTokenReceivedHandler");
    {
        std::lock_guard lock(_mutex);
        _tokenHandler = std::move(handler);
    }
    // Sent even if the token has not changed, so a handler set late, or a replacement, still gets
    // the current one.
    SendToken();
}

void FamilySdk::SetMessageReceivedHandler(std::function<void(const std::optional<Message>&)> handler) {
    _log.Record("SetMessageReceivedHandler");
    std::lock_guard lock(_mutex);
    // Unlike the token handler, a new message handler gets no replay: a push delivered while none
    // was set is gone.
    _messageHandler = std::move(handler);
}

void FamilySdk::SendToken() {
    const Resolved outcome = _script.Take("TokenReceived", DefaultTokenDelay, Delivery::SdkThread);
    if (outcome.silent) return;
    // Handler and token are read when the answer is due, not when it was queued. If token A is set
    // and B follows before A's delivery, both deliveries carry B.
    _dispatcher.Deliver(outcome.delay, outcome.delivery, [this] {
        std::function<void(const std::string&)> handler;
        std::string token;
        {
            std::lock_guard lock(_mutex);
            handler = _tokenHandler;
            token = _token;
        }
        // The copies let the handler run without _mutex, which is not recursive; a handler that
        // set a new token under the lock would block itself.
        if (handler && !token.empty()) handler(token);
    });
}

void FamilySdk::SetCrashCollectionEnabled(bool enabled) {
    _log.Record("SetCrashCollectionEnabled", {{"enabled", enabled ? "true" : "false"}});
}

void FamilySdk::SetReportUncaughtExceptionsAsFatal(bool fatal) {
    _log.Record("SetReportUncaughtExceptionsAsFatal", {{"fatal", fatal ? "true" : "false"}});
}

void FamilySdk::LogException(const std::string& type, const std::string& message, const std::string& stackTrace) {
    _log.Record("LogException", {{"type", type}, {"message", message}, {"stackTrace", stackTrace}});
}

void FamilySdk::SetCrashUserId(const std::string& userId) { _log.Record("SetCrashUserId", {{"userId", userId}}); }

void FamilySdk::SetCustomKey(const std::string& key, const std::string& value) {
    _log.Record("SetCustomKey", {{"key", key}, {"value", value}});
}

void FamilySdk::SetAnalyticsUserId(const std::string& userId) {
    _log.Record("SetAnalyticsUserId", {{"userId", userId}});
}

// The vector is spelled out because a bare {} could just as well build a Parameter, leaving the
// overload ambiguous. Only the vector overload records, so one event makes one log entry.
void FamilySdk::LogEvent(const std::string& name) { LogEvent(name, std::vector<Parameter>{}); }

void FamilySdk::LogEvent(const std::string& name, const Parameter& parameter) {
    // A bare {parameter} would match this same overload and call itself without end.
    LogEvent(name, std::vector<Parameter>{parameter});
}

void FamilySdk::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    CallLog::Arguments arguments{{"name", name}};
    // The prefix keeps an event parameter called "name" apart from the event's own name. An
    // integer 3 called "level" is logged as param.level with long:3. Order and duplicates are
    // kept.
    for (const auto& parameter : parameters)
        arguments.emplace_back("param." + parameter.name, ParameterText(parameter));
    _log.Record("LogEvent", std::move(arguments));
}

void FamilySdk::FetchAsync(std::chrono::seconds cacheExpiration, std::function<void()> onComplete) {
    bool cached = false;
    {
        std::lock_guard lock(_mutex);
        // Decided when the call is made, so two fetches started before the first completes both go
        // to the server. With no earlier fetch this is false; with one 10 seconds old, an
        // expiration of 60 gives true and one of 5 gives false.
        cached = _lastFetch && Engine::RealTime::Now() - *_lastFetch < cacheExpiration;
    }
    _log.Record("FetchAsync", {{"cacheExpiration", std::to_string(cacheExpiration.count())},
                               {"fromCache", cached ? "true" : "false"}});
    const Resolved outcome = _script.Take("Fetch", DefaultFetchDelay, Delivery::SdkThread);
    if (outcome.silent) return;
    _dispatcher.Deliver(outcome.delay, outcome.delivery,
                        [this, cached, failed = outcome.failure.has_value(), onComplete = std::move(onComplete)] {
                            {
                                std::lock_guard lock(_mutex);
                                if (failed) {
                                    // The last fetch time and any values awaiting activation stay,
                                    // so a failure neither spoils a valid cache nor starts a new
                                    // one.
                                    _fetchStatus = FetchStatus::Failure;
                                } else {
                                    _fetchStatus = FetchStatus::Success;
                                    if (!cached) {
                                        // The server's values are copied on completion, so a
                                        // SetServerValues made during the delay is included. A
                                        // cached fetch skips this block and just reports Success.
                                        _fetched = _server;
                                        _fetchedPending = true;
                                        // The cache's age counts from completion, not from the
                                        // request.
                                        _lastFetch = Engine::RealTime::Now();
                                    }
                                }
                            }
                            if (onComplete) onComplete();
                        });
}

FetchStatus FamilySdk::LastFetchStatus() const {
    std::lock_guard lock(_mutex);
    return _fetchStatus;
}

void FamilySdk::ActivateAsync(std::function<void(bool)> onComplete) {
    _log.Record("ActivateAsync");
    const Resolved outcome = _script.Take("Activate", DefaultActivateDelay, Delivery::SdkThread);
    if (outcome.silent) return;
    _dispatcher.Deliver(outcome.delay, outcome.delivery,
                        [this, failed = outcome.failure.has_value(), onComplete = std::move(onComplete)] {
                            bool activated = false;
                            {
                                std::lock_guard lock(_mutex);
                                // A failed activation leaves the pending flag set, so a later one
                                // can still apply the same values. With nothing pending the answer
                                // is false.
                                if (!failed && _fetchedPending) {
                                    // Compared before the overwrite. Fetching values equal to the
                                    // active ones uses up the pending flag but answers false,
                                    // since nothing changed for readers.
                                    activated = _active != _fetched;
                                    _active = _fetched;
                                    _fetchedPending = false;
                                }
                            }
                            if (onComplete) onComplete(activated);
                        });
}

std::string FamilySdk::GetString(const std::string& key) const {
    std::lock_guard lock(_mutex);
    auto found = _active.find(key);
    return found == _active.end() ? std::string() : found->second;
}

bool FamilySdk::GetBool(const std::string& key) const {
    // GetString takes _mutex itself, so it must not be held here. "YES" becomes "yes" and is true;
    // a missing key gives "" and is false.
    const std::string text = Engine::Ascii::Lower(GetString(key));
    return text == "1" || text == "true" || text == "t" || text == "yes" || text == "y" || text == "on";
}

void FamilySdk::SetMessagingToken(std::string token) {
    {
        std::lock_guard lock(_mutex);
        _token = std::move(token);
    }
    SendToken();
}

void FamilySdk::SendMessage(std::optional<Message> message) {
    // Even with no delay the push goes through the worker, so the handler does not run inside the
    // caller. No script is asked, so a push cannot be silenced or failed.
    _dispatcher.Deliver(std::chrono::milliseconds(0), Delivery::SdkThread, [this, message = std::move(message)] {
        std::function<void(const std::optional<Message>&)> handler;
        {
            std::lock_guard lock(_mutex);
            handler = _messageHandler;
        }
        if (handler) handler(message);
    });
}

void FamilySdk::SetServerValues(std::map<std::string, std::string> values) {
    std::lock_guard lock(_mutex);
    // Replaces the whole map, so a key left out disappears for readers after the next uncached
    // fetch and activation.
    _server = std::move(values);
}

void FamilySdk::ResetForTests() {
    // Waiting answers go first, so they cannot write old results into the state cleared below.
    _dispatcher.Drop();
    _script.Clear();
    _log.Clear();
    std::lock_guard lock(_mutex);
    _available = false;
    // Must match the initial value in the class, so that a reset instance starts like a new one.
    _token = "push-token-00000000000000000001";
    _tokenHandler = nullptr;
    _messageHandler = nullptr;
    _server.clear();
    _fetched.clear();
    _active.clear();
    _lastFetch.reset();
    _fetchedPending = false;
    _fetchStatus = FetchStatus::Pending;
}

}  // namespace Vendors::AnalyticsFamily
