#pragma once
// IFirebaseAPI: the analytics family as the game logic sees it: analytics
// events and user id, crash reporting, and the push-messaging token and
// messages. Until the dependency check succeeded every operation does
// nothing.
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Interface/IAutoResolvable.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Interface/SDKEvent.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/TrackingValue.h"
#include "Vendors/AnalyticsFamily/FamilySdk.h"

namespace DadodeZOZ::Tracking {

using FirebaseMessage = std::optional<Vendors::AnalyticsFamily::Message>;

// A messaging token arrived; raised on the main thread.
class EventFirebaseInstanceIdReceived : public Core::SDKEvent {
public:
    explicit EventFirebaseInstanceIdReceived(std::string token) : firebaseInstanceId(std::move(token)) {}
    std::string firebaseInstanceId;
};

// A push message arrived (none when it carried no message); raised on the
// main thread.
class FireBaseOnMessageReceivedEvent : public Core::SDKEvent {
public:
    explicit FireBaseOnMessageReceivedEvent(FirebaseMessage message) : message(std::move(message)) {}
    FirebaseMessage message;
};

class IFirebaseAPI : public Core::IAutoResolvable {
public:
    virtual bool IsInitialized() const = 0;
    // `onInitializedFinish(success, reason)` runs on the main thread; the
    // reason is the dependency status's name on failure.
    virtual void Initialize(std::function<void(bool success, const std::string& reason)> onInitializedFinish) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    virtual void SetCustomKeyValue(const std::string& key, const std::string& value) = 0;
    // The handlers run on the thread that delivers the token or message.
    virtual void SetOnTokenReceivedHandler(std::function<void(const std::string& token)> onTokenReceived) = 0;
    virtual void SetOnMessageReceivedHandler(std::function<void(const FirebaseMessage& message)> onFireBaseMessage) = 0;
    virtual void TrackEvent(const std::string& eventId, const std::string& info) = 0;
    virtual void TrackEvent(const std::string& eventName, const TrackingParams& param) = 0;
    virtual void LogException(const std::exception& exception) = 0;
};

}  // namespace DadodeZOZ::Tracking
