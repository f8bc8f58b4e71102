/*
 * Connects the analytics family to the main thread, the preferences and the event bus. Initialize
 * starts a dependency check whose answer is moved to the main thread, where OnDependencies either
 * reports the failure or installs the messaging and console hooks and then sets the initialised
 * flag that the user id, key, exception and event calls test. Incoming tokens and messages fan out
 * to the event bus and to one optional handler each, read under a lock.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/FirebaseAPI.h"

#include <typeinfo>

#include "Engine/Console/Console.h"
#include "Engine/Core/Type.h"
#include "Engine/Prefs/Prefs.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/EventBus.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/MainThreadTask.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/BackendOnlyProperties.h"

namespace DadodeZOZ::Tracking {

ENGINE_REGISTER_INTERFACE(IFirebaseAPI, Core::IAutoResolvable);
ENGINE_REGISTER_CLASS(FirebaseAPI, IFirebaseAPI);

namespace {

namespace Family = Vendors::AnalyticsFamily;
namespace MainThreadTask = Core::SDKUtil::MainThreadTask;

}  // namespace

// The console callback holds a plain pointer to this object, so it must be removed before the
// object goes.
FirebaseAPI::~FirebaseAPI() {
    if (_consoleCallback >= 0) Engine::Console::RemoveLogMessageCallback(_consoleCallback);
}

void FirebaseAPI::Initialize(std::function<void(bool, const std::string&)> onInitializedFinish) {
    _initialized = false;
    // The check may outlive the adapter, so it holds a weak pointer. This needs the object to be
    // owned by a shared_ptr; without one, or once the object is gone, neither OnDependencies nor
    // the finish callback runs.
    _sdk.CheckAndFixDependencies([weak = weak_from_this(), onInitializedFinish](Family::DependencyStatus status) {
        MainThreadTask::Enqueue(
            [weak, status, onInitializedFinish] {
                if (auto self = weak.lock()) self->OnDependencies(status, onInitializedFinish);
            },
            false);
    });
}

// Runs on the main thread through Initialize. On failure no handlers are installed and the flag
// stays false, so the later calls do nothing.
void FirebaseAPI::OnDependencies(Family::DependencyStatus status,
                                 const std::function<void(bool, const std::string&)>& onInitializedFinish) {
    if (status != Family::DependencyStatus::Available) {
        const std::string name = Family::DependencyStatusName(status);
        RovuzoVurozarur::Log::Error("Firebase Plugin.Initialized5");
        RovuzoVurozarur::Log::Error("Could not resolve all Firebase dependencies: " + name);
        _initialized = false;
        if (onInitializedFinish) onInitializedFinish(false, name);
        return;
    }
    _sdk.DefaultApp();
    std::weak_ptr<FirebaseAPI> weak = weak_from_this();
    _sdk.SetTokenReceivedHandler([weak](const std::string& token) {
        if (auto self = weak.lock()) self->OnTokenReceived(token);
    });
    _sdk.SetMessageReceivedHandler([weak](const FirebaseMessage& message) {
        if (auto self = weak.lock()) self->OnMessageReceived(message);
    });
    _sdk.SetCrashCollectionEnabled(true);
    _sdk.SetReportUncaughtExceptionsAsFatal(true);
    // Initialize may succeed more than once; the id check keeps a second run from adding another
    // callback, which would report each console exception twice.
    if (_consoleCallback < 0)
        _consoleCallback = Engine::Console::AddLogMessageCallback(
            [this](const std::string& message, const std::string& stackTrace, Engine::LogType type) {
                if (type == Engine::LogType::Exception)
                    _sdk.LogException("Exception", message + "\n" + stackTrace, stackTrace);
            });
    // Set before the finish callback, so the callback can already track events or set the user id.
    _initialized = true;
    if (onInitializedFinish) onInitializedFinish(true, "");
}

void FirebaseAPI::OnTokenReceived(const std::string& token) {
    Core::EventBus::DispatchInMainThread(EventFirebaseInstanceIdReceived(token));
    std::function<void(const std::string&)> handler;
    {
        // The handler is copied under the lock and called after its release. The mutex is not
        // recursive, so a handler that calls ReceivedFirebaseInstanceId or replaces itself would
        // otherwise deadlock.
        std::lock_guard guard(_lock);
        _receivedFirebaseInstanceId = token;
        handler = _tokenReceivedHandler;
    }
    // Captures the token alone and not this object, so the token is still stored if the adapter is
    // destroyed before the task runs.
    MainThreadTask::Enqueue([token] {
        Engine::Prefs::SetString(TokenKey, token);
        Core::SDK::Env().SetFirebaseInstanceId(token);
    });
    if (handler) handler(token);
}

void FirebaseAPI::OnMessageReceived(const FirebaseMessage& message) {
    Core::EventBus::DispatchInMainThread(FireBaseOnMessageReceivedEvent(message));
    std::function<void(const FirebaseMessage&)> handler;
    {
        // Same copy-then-call order as for the token; messages are not kept, so a handler set
        // later does not get earlier ones.
        std::lock_guard guard(_lock);
        handler = _fireBaseMessageHandler;
    }
    if (handler) handler(message);
}

std::string FirebaseAPI::ReceivedFirebaseInstanceId() const {
    std::lock_guard guard(_lock);
    return _receivedFirebaseInstanceId;
}

void FirebaseAPI::SetOnTokenReceivedHandler(std::function<void(const std::string&)> onTokenReceived) {
    std::lock_guard guard(_lock);
    _tokenReceivedHandler = std::move(onTokenReceived);
}

void FirebaseAPI::SetOnMessageReceivedHandler(std::function<void(const FirebaseMessage&)> onFireBaseMessage) {
    std::lock_guard guard(_lock);
    _fireBaseMessageHandler = std::move(onFireBaseMessage);
}

void FirebaseAPI::SetUserId(const std::string& userId) {
    if (!_initialized) return;
    _sdk.SetAnalyticsUserId(userId);
    _sdk.SetCrashUserId(userId);
}

void FirebaseAPI::SetCustomKeyValue(const std::string& key, const std::string& value) {
    if (_initialized) _sdk.SetCustomKey(key, value);
}

void FirebaseAPI::LogException(const std::exception& exception) {
    // typeid on the reference gives the thrown object's dynamic type, so a runtime_error is not
    // reported as plain std::exception. The name's form depends on the toolchain.
    if (_initialized) _sdk.LogException(typeid(exception).name(), exception.what(), "");
}

// The text form: a non-empty info travels whole as the single parameter "param", and an event with
// an empty id is dropped.
void FirebaseAPI::TrackEvent(const std::string& eventId, const std::string& info) {
    if (!_initialized || eventId.empty()) return;
    if (info.empty())
        _sdk.LogEvent(eventId);
    else
        _sdk.LogEvent(eventId, Family::Parameter{"param", info});
}

void FirebaseAPI::TrackEvent(const std::string& eventName, const TrackingParams& param) {
    if (!_initialized) return;
    if (param.empty()) {
        _sdk.LogEvent(eventName);
        return;
    }
    std::vector<Family::Parameter> parameters;
    for (const auto& [key, value] : param) {
        if (IsBackendOnlyProperty(key)) continue;
        // The chain tests the exact stored type, so nothing is converted implicitly: a kind
        // without a branch falls through and its key is absent from the event.
        if (const auto* text = std::get_if<std::string>(&value))
            parameters.push_back({key, text->empty() ? std::string("E") : *text});
        else if (const auto* integer = std::get_if<std::int64_t>(&value))
            parameters.push_back({key, *integer});
        else if (const auto* real = std::get_if<double>(&value))
            parameters.push_back({key, *real});
        else if (const auto* single = std::get_if<float>(&value))
            parameters.push_back({key, double{*single}});
    }
    // The event is logged even if the loop left the list empty.
    _sdk.LogEvent(eventName, parameters);
}

}  // namespace DadodeZOZ::Tracking
