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
        virtual ~Listener() = default;
        Listener(const Listener&) = delete;
        Listener& operator=(const Listener&) = delete;

        // The event type it was subscribed under.
        const Engine::Type& eventType;

    protected:
        Listener(const Engine::Type& type, IEventList& list) : eventType(type), _list(list) {}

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

    template <EventType T>
    class TypedListener final : public Listener {
    public:
        TypedListener(IEventList& list, Handler<T> handler)
            : Listener(Engine::TypeOf<T>(), list), _handler(std::move(handler)) {}
        void OnNotify(const T& evt) const {
            if (_handler) _handler(evt);
        }

    private:
        const Handler<T> _handler;
    };

    template <EventType T>
    class EventList final : public IEventList {
    public:
        ListenerPtr Add(Handler<T> handler) {
            auto listener = std::make_shared<TypedListener<T>>(*this, std::move(handler));
            _listeners.push_back(listener);
            return listener;
        }

        bool Remove(const ListenerPtr& listener) override {
            if (_dispatchDepth == 0) {
                auto it = std::find(_listeners.begin(), _listeners.end(), listener);
                if (it == _listeners.end()) return false;
                _listeners.erase(it);
                return true;
            }
            if (std::find(_toRemove.begin(), _toRemove.end(), listener) == _toRemove.end())
                _toRemove.push_back(listener);
            return true;
        }

        void Clear() override {
            _listeners.clear();
            _toRemove.clear();
        }

        void Dispatch(const T& evt) {
            ++_dispatchDepth;
            // The count is read again every step: listeners added by a handler
            // run in this dispatch. The list keeps every listener alive until
            // the outermost dispatch ends, so the raw pointer stays valid even
            // when a handler grows the vector.
            for (std::size_t i = 0; i < _listeners.size(); ++i) {
                const TypedListener<T>* listener = static_cast<const TypedListener<T>*>(_listeners[i].get());
                if (!_toRemove.empty() && IsRemoved(listener)) continue;
                try {
                    listener->OnNotify(evt);
                } catch (...) {
                    LogHandlerException(Engine::TypeOf<T>());
                }
            }
            if (--_dispatchDepth == 0) ApplyRemovals();
        }

    private:
        bool IsRemoved(const Listener* listener) const {
            return std::any_of(_toRemove.begin(), _toRemove.end(),
                               [listener](const ListenerPtr& removed) { return removed.get() == listener; });
        }
        void ApplyRemovals() {
            for (const ListenerPtr& removed : _toRemove) std::erase(_listeners, removed);
            _toRemove.clear();
        }

        std::vector<ListenerPtr> _listeners;
        std::vector<ListenerPtr> _toRemove;
        int _dispatchDepth = 0;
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
