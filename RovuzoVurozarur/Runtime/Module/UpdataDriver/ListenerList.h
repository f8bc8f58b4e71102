#pragma once
// An ordered multicast list of callbacks that any thread may change while the
// main thread calls it.
//
// Adding appends (a callback added twice is called twice); removing takes out
// the last added occurrence and ignores an absent one. Every change builds a
// new list and swaps it in with a compare-and-swap on the list reference, so
// changes from several threads never lose one another, and a call walks the
// list it read when it began: a change made meanwhile shows from the next
// call on. A callback that throws ends that call; the exception reaches the
// caller.
//
// The reference sits behind a mutex held only to copy or swap it, never while
// a list is built or called. (The standard library's atomic shared pointer of
// g++ 12 releases its internal lock without release ordering after a load, a
// data race that the thread sanitizer rightly reports.)
#include <algorithm>
#include <memory>
#include <mutex>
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

    void Clear() {
        std::shared_ptr<const Listeners> dropped;  // freed outside the lock
        std::lock_guard lock(_swapLock);
        dropped.swap(_listeners);
    }

    void Invoke(Args... args) const {
        std::shared_ptr<const Listeners> snapshot = Load();
        if (!snapshot) return;
        for (const Listener& listener : *snapshot) listener(args...);
    }

private:
    using Listeners = std::vector<Listener>;

    std::shared_ptr<const Listeners> Load() const {
        std::lock_guard lock(_swapLock);
        return _listeners;
    }

    // Swaps in `next` if the list is still `expected`; otherwise answers false
    // and sets `expected` to the current list.
    bool CompareAndSwap(std::shared_ptr<const Listeners>& expected, std::shared_ptr<const Listeners>& next) {
        std::lock_guard lock(_swapLock);
        if (_listeners != expected) {
            expected = _listeners;
            return false;
        }
        _listeners.swap(next);  // the old list leaves through `next`, freed outside the lock
        return true;
    }

    // `change` answers the list to swap in, or null to leave the current one.
    template <class Change>
    void Replace(Change change) {
        std::shared_ptr<const Listeners> current = Load();
        for (;;) {
            std::shared_ptr<const Listeners> next = change(current.get());
            if (!next) return;
            if (next->empty()) next = nullptr;
            if (CompareAndSwap(current, next)) return;
        }
    }

    mutable std::mutex _swapLock;
    std::shared_ptr<const Listeners> _listeners;  // null when empty
};

}  // namespace RovuzoVurozarur
