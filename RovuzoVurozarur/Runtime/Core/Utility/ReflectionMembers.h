#pragma once
// Builders of the Engine::Member entries that Utility::Reflection reaches by
// name, registered beside their class:
//
//   ENGINE_REGISTER_MEMBER(Dog, [] { return Reflection::Field("legs", &Dog::legs); });
//   ENGINE_REGISTER_MEMBER(Dog, [] {
//       return Reflection::Property("Name", &Dog::GetName, &Dog::SetName, Reflection::Access::Protected);
//   });
//
// Register a member with the class that declares it (the class of the member
// pointer); derived classes reach it through their registered bases. Values
// travel as std::any holding exactly the member's decayed type; a value or
// argument of another type throws Engine::ArgumentException, and so does a
// method called with the wrong number of arguments. The C++ access of a
// member does not matter here, only the declared Access.
#include <any>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Engine/Core/Exception.h"
#include "Engine/Core/Type.h"

namespace RovuzoVurozarur::Utility::Reflection {

enum class Access { Public, Protected, Internal, Private };

namespace Detail {

Engine::Member Describe(std::string name, Engine::Member::Kind kind, bool isStatic, Access access);

template <class T>
std::decay_t<T>& ArgumentAs(std::any& value) {
    auto* typed = std::any_cast<std::decay_t<T>>(&value);
    if (!typed)
        throw Engine::ArgumentException("Object of type '" + Engine::DottedName(value.type()) +
                                        "' cannot be converted to type '" +
                                        Engine::DottedName(typeid(std::decay_t<T>)) + "'.");
    return *typed;
}

template <class>
struct Callable;
template <class R, class... A>
struct Callable<R (*)(A...)> {
    using Result = std::decay_t<R>;
    static std::vector<const Engine::Type*> Parameters() { return {&Engine::TypeOf<std::decay_t<A>>()...}; }
    template <class Call>
    static std::any Apply(std::span<std::any> args, Call&& call) {
        if (args.size() != sizeof...(A)) throw Engine::ArgumentException("Parameter count mismatch.");
        return [&]<std::size_t... I>(std::index_sequence<I...>)->std::any {
            if constexpr (std::is_void_v<R>) {
                call(ArgumentAs<A>(args[I])...);
                return {};
            } else {
                return std::any(Result(call(ArgumentAs<A>(args[I])...)));
            }
        }
        (std::index_sequence_for<A...>{});
    }
};
template <class R, class C, class... A>
struct Callable<R (C::*)(A...)> : Callable<R (*)(A...)> {
    using Class = C;
};
template <class R, class C, class... A>
struct Callable<R (C::*)(A...) const> : Callable<R (*)(A...)> {
    using Class = C;
};

}  // namespace Detail

template <class C, class V>
Engine::Member Field(std::string name, V C::*field, Access access = Access::Public) {
    Engine::Member member = Detail::Describe(std::move(name), Engine::Member::Kind::Field, false, access);
    member.ValueType = &Engine::TypeOf<std::remove_cv_t<V>>();
    member.Invoke = [field](void* instance, std::span<std::any>) -> std::any {
        return static_cast<C*>(instance)->*field;
    };
    if constexpr (!std::is_const_v<V>)
        member.Set = [field](void* instance, std::any value) {
            static_cast<C*>(instance)->*field = std::move(Detail::ArgumentAs<V>(value));
        };
    return member;
}

template <class V>
Engine::Member StaticField(std::string name, V* field, Access access = Access::Public) {
    Engine::Member member = Detail::Describe(std::move(name), Engine::Member::Kind::Field, true, access);
    member.ValueType = &Engine::TypeOf<std::remove_cv_t<V>>();
    member.Invoke = [field](void*, std::span<std::any>) -> std::any { return *field; };
    if constexpr (!std::is_const_v<V>)
        member.Set = [field](void*, std::any value) { *field = std::move(Detail::ArgumentAs<V>(value)); };
    return member;
}

// A getter member function and an optional setter (nullptr: read-only).
template <class Getter, class Setter = std::nullptr_t>
Engine::Member Property(std::string name, Getter getter, Setter setter = nullptr, Access access = Access::Public) {
    using C = typename Detail::Callable<Getter>::Class;
    Engine::Member member = Detail::Describe(std::move(name), Engine::Member::Kind::Property, false, access);
    member.ValueType = &Engine::TypeOf<typename Detail::Callable<Getter>::Result>();
    member.Invoke = [getter](void* instance, std::span<std::any>) -> std::any {
        return std::any((static_cast<C*>(instance)->*getter)());
    };
    if constexpr (!std::is_null_pointer_v<Setter>)
        member.Set = [setter](void* instance, std::any value) {
            std::any args[] = {std::move(value)};
            Detail::Callable<Setter>::Apply(args, [&](auto&&... a) { (static_cast<C*>(instance)->*setter)(a...); });
        };
    return member;
}

// A getter function and an optional setter (nullptr: read-only).
template <class R, class Setter = std::nullptr_t>
Engine::Member StaticProperty(std::string name, R (*getter)(), Setter setter = nullptr,
                              Access access = Access::Public) {
    Engine::Member member = Detail::Describe(std::move(name), Engine::Member::Kind::Property, true, access);
    member.ValueType = &Engine::TypeOf<std::decay_t<R>>();
    member.Invoke = [getter](void*, std::span<std::any>) -> std::any { return std::any(std::decay_t<R>(getter())); };
    if constexpr (!std::is_null_pointer_v<Setter>)
        member.Set = [setter](void*, std::any value) {
            std::any args[] = {std::move(value)};
            Detail::Callable<Setter>::Apply(args, setter);
        };
    return member;
}

// A member function; a virtual one dispatches to the object's override.
template <class M>
Engine::Member Method(std::string name, M method, Access access = Access::Public) {
    using Signature = Detail::Callable<M>;
    using C = typename Signature::Class;
    Engine::Member member = Detail::Describe(std::move(name), Engine::Member::Kind::Method, false, access);
    member.Parameters = Signature::Parameters();
    member.Invoke = [method](void* instance, std::span<std::any> args) {
        return Signature::Apply(
            args, [&](auto&&... a) -> decltype(auto) { return (static_cast<C*>(instance)->*method)(a...); });
    };
    return member;
}

template <class F>
Engine::Member StaticMethod(std::string name, F* function, Access access = Access::Public) {
    using Signature = Detail::Callable<F*>;
    Engine::Member member = Detail::Describe(std::move(name), Engine::Member::Kind::Method, true, access);
    member.Parameters = Signature::Parameters();
    member.Invoke = [function](void*, std::span<std::any> args) { return Signature::Apply(args, function); };
    return member;
}

}  // namespace RovuzoVurozarur::Utility::Reflection
