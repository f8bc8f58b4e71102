#pragma once
// A reference to a tracked engine object (a GameObject or a Component) that
// reads as none once the object is destroyed, instead of dangling.
//
//   Handle<Player> player = go->AddComponent<Player>();
//   Destroy(go);            // takes effect at the end of the frame
//   ...
//   if (!player) { ... }    // none from then on
//   player->Jump();         // throws NullReferenceException when none
//
// A handle is two integers; copying is free. Reading it looks the object up
// in the slot table (one bounds check, one generation compare). Main thread
// only, like the objects themselves.
#include <cstdint>
#include <type_traits>

#include "Engine/Core/Exception.h"
#include "Engine/Scene/TrackedObject.h"

namespace Engine {

template <class T>
class Handle {
    static_assert(std::is_base_of_v<TrackedObject, T>, "handles refer to tracked objects");

public:
    Handle() = default;
    Handle(std::nullptr_t) {}  // NOLINT: reads like a null pointer
    explicit Handle(T* object)
        : _slot(object ? object->HandleIndex() : 0), _generation(object ? object->HandleGeneration() : 0) {}
    // A handle to a derived type converts to a handle to its base.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>>>
    Handle(const Handle<U>& other) : _slot(other._slot), _generation(other._generation) {}  // NOLINT

    // The object, or null when none.
    T* Get() const { return static_cast<T*>(Detail::LookupTracked(_slot, _generation)); }
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }
    explicit operator bool() const { return Get() != nullptr; }

    // Two handles are equal when they name the same object, or are both none.
    template <class U>
    bool operator==(const Handle<U>& other) const {
        return static_cast<const TrackedObject*>(Get()) == static_cast<const TrackedObject*>(other.Get());
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    template <class U>
    friend class Handle;

    T& Checked() const {
        T* object = Get();
        if (!object)
            throw NullReferenceException("The object of type '" + TypeOf<T>().FullName() +
                                         "' has been destroyed but you are still trying to access it.");
        return *object;
    }

    std::uint32_t _slot = 0;
    std::uint32_t _generation = 0;
};

// The object as a T when it is one; none otherwise.
template <class T, class U>
Handle<T> HandleCast(const Handle<U>& handle) {
    return Handle<T>(dynamic_cast<T*>(handle.Get()));
}

}  // namespace Engine
