#pragma once
// An ordered multicast list of callbacks that any thread may change while the
// main thread calls it.
//
// Adding appends (a callback added twice is called twice); removing takes out
// the last added occurrence and ignores an absent one. Every change builds a
// new list and swaps it in with a compare-and-swap, so changes from several
// threads never lose one another, and a call walks the list it read when it
// began: a change made meanwhile shows from the next call on. A callback that
// throws ends that call; the exception reaches the caller.
#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>
#include <vector>

#include "Engine/Core/Delegate.h"

namespace RovuzoVurozarur {

template <class Signature>
class ListenerList;

template <class... Args>
class ListenerList<void(Args...)> {
public:
    using Listener = Engine::Delegate<void(Args...)>;

    void Add(const Listener& listener) {
        Replace([&](const Listeners* current) {
            auto next = current ? std::make_shared<Listeners>(*current) : std::make_shared<Listeners>();
            next->push_back(listener);
            return next;
        });
    }

    void Remove(const Listener& listener) {
        Replace([&](const Listeners* current) -> std::shared_ptr<Listeners> {
            if (!current) return nullptr;
            auto last = std::find(current->rbegin(), current->rend(), listener);
            if (last == current->rend()) return nullptr;
            auto next = std::make_shared<Listeners>(*current);
            next->erase(next->begin() + (std::distance(last, current->rend()) - 1));
            return next;
        });
    }

    void Clear() { _listeners.store(nullptr); }

    void Invoke(Args... args) const {
        std::shared_ptr<const Listeners> snapshot = _listeners.load();
        if (!snapshot) return;
        for (const Listener& listener : *snapshot) listener(args...);
    }

private:
    using Listeners = std::vector<Listener>;

    // `change` answers the list to swap in, or null to leave the current one.
    template <class Change>
    void Replace(Change change) {
        std::shared_ptr<const Listeners> current = _listeners.load();
        for (;;) {
            std::shared_ptr<const Listeners> next = change(current.get());
            if (!next) return;
            if (next->empty()) next = nullptr;
            if (_listeners.compare_exchange_weak(current, std::move(next))) return;
        }
    }

    std::atomic<std::shared_ptr<const Listeners>> _listeners;
};

}  // namespace RovuzoVurozarur
