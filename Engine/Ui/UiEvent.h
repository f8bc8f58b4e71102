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

    // Each listener is called through a copy of itself, so it may add or
    // remove listeners meanwhile; added ones are called in the same round.
    // Small listeners copy without allocating.
    void Invoke(Args... args) const {
        for (size_t i = 0; i < _listeners.size(); ++i) {
            const Listener listener = _listeners[i];
            InvokeLogged(
                [&] { listener(args...); },
                [](const std::exception* e) { Console::Error(UnhandledExceptionText("a UI event listener", e)); });
        }
    }

private:
    std::vector<Listener> _listeners;
};

}  // namespace Engine
