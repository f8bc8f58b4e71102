#pragma once
// Base of objects that subscribe to the EventBus (SDK modules, the tracking
// service): keeps every handle it subscribed so that ClearUp drops them all
// at once. A holder can subscribe again after ClearUp.
//
// Destroying the holder drops its subscriptions too, so no handler that
// captured it outlives it. Main thread, like the bus.
#include <vector>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/EventBus.h"

namespace DadodeZOZ::Core {

class EventListenerHolder {
public:
    EventListenerHolder() = default;
    EventListenerHolder(const EventListenerHolder&) = delete;
    EventListenerHolder& operator=(const EventListenerHolder&) = delete;
    virtual ~EventListenerHolder();

    // Unsubscribes every kept handle, in subscription order.
    void ClearUp();

protected:
    template <EventType T>
    void SubscribeEvent(EventBus::Handler<T> handler) {
        if (EventBus::ListenerPtr listener = EventBus::Subscribe<T>(std::move(handler)))
            _listeners.push_back(std::move(listener));
    }
    // Null does nothing.
    void UnsubscribeEvent(const EventBus::ListenerPtr& listener);

    // Where a subclass makes its subscriptions when it starts; empty here.
    virtual void SubscribeEvents() {}

private:
    std::vector<EventBus::ListenerPtr> _listeners;
};

}  // namespace DadodeZOZ::Core
