#pragma once
// EventBus: lets one part of the SDK react to another without a direct call.
//
//   auto listener = EventBus::Subscribe<EventAdRevenue>([](const EventAdRevenue& e) { ... });
//   EventBus::Dispatch(EventAdRevenue(...));            // now, on this thread
//   EventBus::DispatchInMainThread(EventUserLoginSuccess());  // at the next queue drain
//   EventBus::Unsubscribe(listener);
//
// Events are keyed by their type as written at the call: an event dispatched
// as its base type reaches only the listeners of the base type. Listeners run
// in subscription order; one subscribed by a handler during a dispatch is
// called in the same dispatch. A listener removed during a dispatch is not
// called any more in it and leaves the list when the outermost dispatch of
// its type ends, so nested dispatches never shift the listeners an outer one
// still has to call. A handler's exception is logged as
// "EventBus Exception [{0}]: {1}" (event type, exception text) and the next
// listener still runs.
//
// Threading: no locks. Subscribe, Unsubscribe and Dispatch belong to the main
// thread; other threads use DispatchInMainThread, which goes through the
// main-thread queue (SDKUtil::MainThreadTask).
#include <algorithm>
#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Interface/IEvent.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/MainThreadTask.h"

namespace DadodeZOZ::Core {

template <class T>
concept EventType = std::derived_from<T, IEvent> && std::copy_constructible<T>;

class EventBus {
    class IEventList;

public:
    // The handle Subscribe answers and Unsubscribe takes.
    class Listener {
    public:
        Listener(const Engine::Type& type, IEventList& list) : eventType(type), _list(list) {}
        Listener(const Listener&) = delete;
        Listener& operator=(const Listener&) = delete;

        // The event type it was subscribed under.
        const Engine::Type& eventType;

    private:
        friend class EventBus;
        IEventList& _list;
    };
    using ListenerPtr = std::shared_ptr<Listener>;

    template <EventType T>
    using Handler = std::function<void(const T&)>;

    // Appends a listener of T. A null handler is kept and does nothing; the
    // same handler subscribed twice is called twice.
    template <EventType T>
    static ListenerPtr Subscribe(Handler<T> handler) {
        return ListOf<T>().Add(std::move(handler));
    }

    // False for null and for a handle that is not subscribed; during a
    // dispatch of its type, true (the removal takes effect when it ends).
    static bool Unsubscribe(const ListenerPtr& listener);

    template <EventType T>
    static void Dispatch(const T& evt) {
        ListOf<T>().Dispatch(evt);
    }

    // Always deferred, also on the main thread: runs at the next drain of the
    // main-thread queue, after everything queued before it.
    template <EventType T>
    static void DispatchInMainThread(T evt) {
        SDKUtil::MainThreadTask::Enqueue([evt = std::move(evt)] { Dispatch<T>(evt); }, true);
    }

    // Drops every listener of every type. Tests only.
    static void ResetForTests();

private:
    class IEventList {
    public:
        virtual bool Remove(const ListenerPtr& listener) = 0;
        virtual void Clear() = 0;

    protected:
        ~IEventList() = default;
    };

    // The listeners of one event type, in subscription order.
    //
    // While a dispatch runs, `_listeners` never changes: subscriptions made
    // meanwhile wait in `_added` and removals only mark their slot; both are
    // applied when the outermost dispatch ends. So a dispatch walks stable
    // storage and calls each handler in place, and a nested dispatch cannot
    // shift the listeners an outer one has still to call.
    template <EventType T>
    class EventList final : public IEventList {
    public:
        ListenerPtr Add(Handler<T> handler) {
            auto listener = std::make_shared<Listener>(Engine::TypeOf<T>(), *this);
            if (!handler) handler = [](const T&) {};
            (_dispatchDepth == 0 ? _listeners : _added).push_back(Slot{std::move(handler), listener});
            return listener;
        }

        bool Remove(const ListenerPtr& listener) override {
            if (_dispatchDepth == 0) return std::erase_if(_listeners, Holds(listener)) > 0;
            // During a dispatch the answer is true, subscribed or not.
            for (std::vector<Slot>* slots : {&_listeners, &_added})
                for (Slot& slot : *slots)
                    if (slot.listener == listener) slot.removed = _removalsPending = true;
            return true;
        }

        void Clear() override {
            _listeners.clear();
            _added.clear();
            _removalsPending = false;
        }

        void Dispatch(const T& evt) {
            ++_dispatchDepth;
            for (Slot *slot = _listeners.data(), *end = slot + _listeners.size(); slot != end; ++slot)
                if (!slot->removed) Notify(slot->handler, evt);
            // Subscribed by the handlers of this dispatch: called in it too. A
            // handler may subscribe again and grow `_added`, so each one is
            // called from a copy.
            for (std::size_t i = 0; i < _added.size(); ++i) {
                if (_added[i].removed) continue;
                Handler<T> handler = _added[i].handler;
                Notify(handler, evt);
            }
            if (--_dispatchDepth == 0 && (!_added.empty() || _removalsPending)) ApplyChanges();
        }

    private:
        struct Slot {
            Handler<T> handler;
            ListenerPtr listener;
            bool removed = false;
        };

        static auto Holds(const ListenerPtr& listener) {
            return [&listener](const Slot& slot) { return slot.listener == listener; };
        }

        static void Notify(const Handler<T>& handler, const T& evt) {
            try {
                handler(evt);
            } catch (...) {
                LogHandlerException(Engine::TypeOf<T>());
            }
        }

        void ApplyChanges() {
            for (Slot& slot : _added) _listeners.push_back(std::move(slot));
            _added.clear();
            if (std::exchange(_removalsPending, false))
                std::erase_if(_listeners, [](const Slot& slot) { return slot.removed; });
        }

        std::vector<Slot> _listeners;
        std::vector<Slot> _added;
        int _dispatchDepth = 0;
        bool _removalsPending = false;
    };

    // One list per event type for the whole process; never freed, so holders
    // destroyed at exit can still unsubscribe.
    template <EventType T>
    static EventList<T>& ListOf() {
        static EventList<T>* const list = [] {
            auto* created = new EventList<T>();
            Track(*created);
            return created;
        }();
        return *list;
    }

    static void Track(IEventList& list);
    static std::vector<IEventList*>& Roster();
    // Called inside a catch block: logs the exception being handled.
    static void LogHandlerException(const Engine::Type& eventType);
};

}  // namespace DadodeZOZ::Core
