#pragma once
// What the engine knows about a component class beyond the type registry:
// which per-frame hooks it overrides, and how to make one for Instantiate and
// scene files.
//
// Place ENGINE_REGISTER_COMPONENT(Type, DirectBases...) beside a component
// class in its .cpp file (instead of ENGINE_REGISTER_CLASS): it registers the
// type by name and records its hooks. GameObject::AddComponent<T> records
// them too. A component class known only through ENGINE_REGISTER_CLASS still
// works; the engine then calls all of its hooks.
#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "Engine/Core/Type.h"
#include "Engine/Scene/Component.h"

namespace Engine {

enum ComponentHook : std::uint8_t {
    HookFixedUpdate = 1 << 0,
    HookUpdate = 1 << 1,
    HookLateUpdate = 1 << 2,
    HookAll = HookFixedUpdate | HookUpdate | HookLateUpdate,
};

struct ComponentKind {
    std::uint8_t Hooks = HookAll;
    Component* (*Create)() = nullptr;  // null when not default-constructible
};

namespace Detail {

// A class overrides a hook when naming it through the class does not give
// back Component's own member. A hook redeclared protected or private cannot
// be named from here at all, which also means it was overridden.
template <class T>
constexpr std::uint8_t OverriddenHooks() {
    std::uint8_t hooks = 0;
    if constexpr (!requires { &T::FixedUpdate; })
        hooks |= HookFixedUpdate;
    else if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
        hooks |= HookFixedUpdate;
    if constexpr (!requires { &T::Update; })
        hooks |= HookUpdate;
    else if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>)
        hooks |= HookUpdate;
    if constexpr (!requires { &T::LateUpdate; })
        hooks |= HookLateUpdate;
    else if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
        hooks |= HookLateUpdate;
    return hooks;
}

void RecordComponentKind(const std::type_info& type, ComponentKind kind);

template <class T>
ComponentKind KindOf() {
    ComponentKind kind;
    kind.Hooks = OverriddenHooks<T>();
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        kind.Create = []() -> Component* { return new T(); };
    return kind;
}

template <class T>
void EnsureComponentKind() {
    static const bool recorded = (RecordComponentKind(typeid(T), KindOf<T>()), true);
    (void)recorded;
}

template <class T>
struct ComponentKindRegistrar {
    ComponentKindRegistrar() { EnsureComponentKind<T>(); }
};

}  // namespace Detail

// The kind recorded for a dynamic component class; all hooks and no factory
// when nothing was recorded.
ComponentKind FindComponentKind(const std::type_info& type);

}  // namespace Engine

#define ENGINE_REGISTER_COMPONENT(T, ...)  \
    ENGINE_REGISTER_CLASS(T, __VA_ARGS__); \
    static const ::Engine::Detail::ComponentKindRegistrar<T> ENGINE_UNIQUE(engineComponent_) {}
