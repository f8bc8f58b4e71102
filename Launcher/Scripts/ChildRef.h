#pragma once
// A launcher window's reference to a component on one of its descendants,
// serialized as the descendant's path below the window's object
// ("Panel/BtnOk"; empty: none) and resolved when the window wakes.
#include <string>

#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Handle.h"

namespace Launcher {

template <class T>
struct ChildRef {
    std::string Path;
    Engine::Handle<T> Target;

    void Resolve(const Engine::Transform& root) {
        Engine::Transform* child = Path.empty() ? nullptr : root.Find(Path);
        Target = child ? child->gameObject().GetComponent<T>() : nullptr;
    }
    T* Get() const { return Target.Get(); }
    T* operator->() const { return &*Target; }
    explicit operator bool() const { return static_cast<bool>(Target); }
};

}  // namespace Launcher
