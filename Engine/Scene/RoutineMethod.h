#pragma once
// Registers a routine method so that Behaviour::StartRoutine can start it by
// name. Place it beside the class in its .cpp file, after the class's own
// registration; the method must be public and return Engine::Routine, taking
// no parameter or one (which receives the start call's argument):
//
//   ENGINE_REGISTER_COMPONENT(Launcher, Engine::Behaviour);
//   ENGINE_REGISTER_ROUTINE(Launcher, FadeIn);
#include <any>
#include <span>
#include <string>
#include <type_traits>

#include "Engine/Core/Exception.h"
#include "Engine/Core/Type.h"
#include "Engine/Scene/Routine.h"

namespace Engine::Detail {

// `instance` points at the registering class T; the method may be declared in a base C.
template <class T, class C>
std::any InvokeRoutineMethod(Routine (C::*method)(), void* instance, std::span<std::any>) {
    return (static_cast<T*>(instance)->*method)();
}

template <class T, class C, class P>
std::any InvokeRoutineMethod(Routine (C::*method)(P), void* instance, std::span<std::any> args) {
    using Value = std::remove_cvref_t<P>;
    std::any argument = args.empty() ? std::any() : args[0];
    if constexpr (std::is_same_v<Value, std::any>) {
        return (static_cast<T*>(instance)->*method)(argument);
    } else {
        const Value* value = std::any_cast<Value>(&argument);
        if (!value) throw ArgumentException("The argument does not fit the routine's parameter.");
        return (static_cast<T*>(instance)->*method)(*value);
    }
}

template <class T, class M>
Member RoutineMember(std::string name, M method) {
    Member member;
    member.Name = std::move(name);
    member.MemberKind = Member::Kind::Method;
    member.IsStatic = false;
    member.Invoke = [method](void* instance, std::span<std::any> args) {
        return InvokeRoutineMethod<T>(method, instance, args);
    };
    return member;
}

}  // namespace Engine::Detail

#define ENGINE_REGISTER_ROUTINE(T, Method) \
    ENGINE_REGISTER_MEMBER(T, [] { return ::Engine::Detail::RoutineMember<T>(#Method, &T::Method); })
