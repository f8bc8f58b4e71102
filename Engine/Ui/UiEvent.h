#pragma once
// The listeners of a UI component's event (a scroll rect's value change, a
// link's click), called in the order they were added. A listener that throws
// is logged to the console; the others still run. Listeners are added by
// code. Main thread only.
#include <functional>
#include <vector>

#include "Engine/Console/Console.h"
#include "Engine/Core/InvokeLogged.h"

namespace Engine {

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    void AddListener(Listener listener) { _listeners.push_back(std::move(listener)); }
    void RemoveAllListeners() { _listeners.clear(); }
    size_t ListenerCount() const { return _listeners.size(); }

    // A copy is called, so a listener may add or remove listeners.
    void Invoke(Args... args) const {
        const std::vector<Listener> listeners = _listeners;
        for (const Listener& listener : listeners)
            InvokeLogged([&] { listener(args...); },
                         [](const std::exception* e) { Console::Error(UnhandledExceptionText("a UI event listener", e)); });
    }

private:
    std::vector<Listener> _listeners;
};

}  // namespace Engine
