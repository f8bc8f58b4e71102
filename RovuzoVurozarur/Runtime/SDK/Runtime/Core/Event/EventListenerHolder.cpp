/*
 * Ends the event bus subscriptions that a holder keeps, all at once or one by one.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/EventListenerHolder.h"

#include <algorithm>
#include <utility>

namespace DadodeZOZ::Core {

EventListenerHolder::~EventListenerHolder() { ClearUp(); }

void EventListenerHolder::ClearUp() {
    // Emptied before the first Unsubscribe, so the loop walks a list that nothing else can change.
    std::vector<EventBus::ListenerPtr> kept = std::exchange(_listeners, {});
    for (const EventBus::ListenerPtr& listener : kept) EventBus::Unsubscribe(listener);
}

void EventListenerHolder::UnsubscribeEvent(const EventBus::ListenerPtr& listener) {
    if (!listener) return;
    EventBus::Unsubscribe(listener);
    std::erase(_listeners, listener);
}

}  // namespace DadodeZOZ::Core
