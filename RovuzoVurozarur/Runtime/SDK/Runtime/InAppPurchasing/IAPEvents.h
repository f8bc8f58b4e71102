#pragma once
// The events of the purchase service (EventBus):
//   EventIAPInitialized       the store is ready;
//   EventIAPInitializeFailed  one store set-up attempt failed (it is retried);
//   EventIAPDetail            declared for the game logic; never raised here;
//   EventPurchasingTracking   a verified purchase, for the outside trackers:
//                             eventName "purchase" and a JSON object text.
#include <string>
#include <utility>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Interface/IEvent.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Interface/SDKEvent.h"

namespace DadodeZOZ::InAppPurchasing {

class EventIAPInitialized : public Core::SDKEvent {};
class EventIAPInitializeFailed : public Core::SDKEvent {};
class EventIAPDetail : public Core::IEvent {};

class EventPurchasingTracking : public Core::IEvent {
public:
    EventPurchasingTracking(std::string eventName, std::string eventData)
        : eventName(std::move(eventName)), eventData(std::move(eventData)) {}
    std::string eventName;
    std::string eventData;
};

}  // namespace DadodeZOZ::InAppPurchasing
