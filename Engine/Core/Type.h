#pragma once
// The engine's runtime type information.
//
// Every class that must be found or created by name, or cast through its
// bases without static knowledge, is entered here by one of the registration
// macros at the bottom, placed beside the class in its .cpp file. A type is
// known by its dotted full name ("RovuzoVurozarur.FsmModule"), which is the
// C++ qualified name with "::" replaced by ".".
//
// Types belong to the code module that was loading when they registered: the
// shell runtime itself, or a game-logic module (see Engine/Code). Lookups by
// plain name search the shell runtime only, like a runtime's own type lookup;
// a name qualified as "Full.Name, ModuleName" searches that module.
//
// Thread safety: registration and lookups may come from any thread. Type
// objects live for the whole process and are never moved.
#include <any>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "Engine/Core/Demangle.h"

namespace Engine {

class Type;

enum class TypeKind { Class, Abstract, Interface };

// A field, property or method reachable by name.
struct Member {
    enum class Kind { Field, Property, Method };
    std::string Name;
    Kind MemberKind = Kind::Method;
    bool IsStatic = true;
    bool IsPublic = true;
    // A non-public member private to its declaring type, which derived types
    // do not inherit (protected and internal ones they do).
    bool IsPrivate = false;
    // Field/property: the value's type. Method: its parameter types. A member
    // of a derived type with the same name and these overrides or hides it.
    const Type* ValueType = nullptr;
    std::vector<const Type*> Parameters;
    // Field/property: reads the value (args empty). Method: calls it.
    // `instance` points at an object of the declaring type; null for statics.
    std::function<std::any(void* instance, std::span<std::any> args)> Invoke;
    // Field/property: writes the value. Empty when read-only.
    std::function<void(void* instance, std::any value)> Set;
};

class Type {
public:
    struct Base {
        const Type* BaseType;
        void* (*UpCast)(void*);  // derived subobject -> base subobject
    };

    const std::string& FullName() const { return _fullName; }
    const std::string& Namespace() const { return _namespace; }
    const std::string& Name() const { return _name; }
    // Code module the type was registered from.
    const std::string& ModuleName() const { return _module; }
    bool IsInterface() const { return _kind == TypeKind::Interface; }
    bool IsAbstract() const { return _kind != TypeKind::Class; }
    bool IsRegistered() const { return _registered; }
    const std::type_info& Info() const { return *_info; }

    // Direct bases in declaration order.
    const std::vector<Base>& Bases() const { return _bases; }
    // The first direct base that is not an interface, or null.
    const Type* BaseType() const;
    // Every interface among the transitive bases, nearest first, each once.
    std::vector<const Type*> GetInterfaces() const;
    // True for the type itself and every transitive base.
    bool IsAssignableTo(const Type& other) const;
    template <class T>
    bool Is() const;

    // `object` points at a subobject of this type; answers the pointer to its
    // `target` subobject, or null when `target` is not this type or a base.
    void* UpCast(void* object, const Type& target) const;

    bool CanCreate() const { return static_cast<bool>(_factory); }
    // A new instance as a pointer to this type's subobject; null without a factory.
    void* CreateInstance() const { return _factory ? _factory() : nullptr; }
    // Deletes an instance made by CreateInstance.
    void DestroyInstance(void* object) const {
        if (object && _destroy) _destroy(object);
    }
    // A new instance viewed as T; null (and nothing leaked) when this type
    // cannot be created or does not derive from T.
    template <class T>
    std::unique_ptr<T> Create() const;

    const std::vector<Member>& Members() const { return _members; }
    // Own members only, by exact name.
    const Member* FindMember(const std::string& name) const;

    std::string ToString() const { return _fullName; }

private:
    friend class TypeRegistry;
    Type() = default;

    std::string _fullName, _namespace, _name, _module;
    const std::type_info* _info = nullptr;
    TypeKind _kind = TypeKind::Class;
    bool _registered = false;
    std::vector<Base> _bases;
    std::function<void*()> _factory;
    void (*_destroy)(void*) = nullptr;
    std::vector<Member> _members;
};

class TypeRegistry {
public:
    // The entry for a C++ type, made on first sight (unregistered: no bases,
    // no factory) so that it can be named before its registrar has run.
    static Type& Ensure(const std::type_info& info, TypeKind kindIfNew);
    // Null when the C++ type was never seen.
    static const Type* Find(const std::type_info& info);

    // Runtime-style lookup: "Full.Name" in the shell runtime, or
    // "Full.Name, ModuleName" in that module. Null when not found.
    static const Type* GetType(const std::string& name);
    static const Type* FindInModule(const std::string& module, const std::string& fullName);
    // Every registered type of that name, in any module (registration order).
    static const Type* FindAnywhere(const std::string& fullName);

    // Code modules in load order; the shell runtime is always first.
    static std::vector<std::string> Modules();
    static std::vector<const Type*> TypesInModule(const std::string& module);

    // The module that types registering now belong to. The code loader sets
    // it around loading a module; RAII so a failed load restores it.
    class LoadingModuleScope {
    public:
        explicit LoadingModuleScope(std::string module);
        ~LoadingModuleScope();
        LoadingModuleScope(const LoadingModuleScope&) = delete;
        LoadingModuleScope& operator=(const LoadingModuleScope&) = delete;

        // The load failed before any of its types registered: the module
        // is no longer listed among the loaded ones.
        void Withdraw();

    private:
        std::string _previous;
        std::string _module;
        bool _added = false;
    };

    static const char* RuntimeModuleName() { return "ShellRuntime"; }

    // Used by the registration helpers below.
    static void Register(Type& type, TypeKind kind, std::vector<Type::Base> bases, std::function<void*()> factory,
                         void (*destroy)(void*), const std::string& fullNameOverride);
    static void AddMember(Type& type, Member member);
};

template <class T>
const Type& TypeOf() {
    static const Type& type =
        TypeRegistry::Ensure(typeid(T), std::is_abstract_v<T> ? TypeKind::Abstract : TypeKind::Class);
    return type;
}

// The registered type of an object's dynamic type.
template <class T>
const Type& TypeOfObject(const T& object) {
    return TypeRegistry::Ensure(typeid(object), std::is_abstract_v<T> ? TypeKind::Abstract : TypeKind::Class);
}

// `object` viewed as T through the registered bases of its dynamic type.
template <class T, class U>
T* TypeCast(U* object) {
    if (!object) return nullptr;
    static_assert(std::is_polymorphic_v<U>, "TypeCast needs a polymorphic source");
    void* mostDerived = dynamic_cast<void*>(object);
    return static_cast<T*>(TypeOfObject(*object).UpCast(mostDerived, TypeOf<T>()));
}

template <class T>
bool Type::Is() const {
    return IsAssignableTo(TypeOf<T>());
}

template <class T>
std::unique_ptr<T> Type::Create() const {
    void* object = CreateInstance();
    if (!object) return nullptr;
    void* asT = UpCast(object, TypeOf<T>());
    if (!asT) {
        DestroyInstance(object);
        return nullptr;
    }
    return std::unique_ptr<T>(static_cast<T*>(asT));
}

namespace Detail {

template <class Derived, class BaseT>
Type::Base MakeBase() {
    static_assert(std::is_base_of_v<BaseT, Derived>, "not a base of the registered type");
    return Type::Base{&TypeOf<BaseT>(), [](void* p) -> void* { return static_cast<BaseT*>(static_cast<Derived*>(p)); }};
}

template <class T, class... Bases>
struct Registrar {
    Registrar(TypeKind kind, const char* fullName = "") {
        std::function<void*()> factory;
        void (*destroy)(void*) = nullptr;
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            if (kind == TypeKind::Class) factory = []() -> void* { return new T(); };
        }
        if constexpr (!std::is_abstract_v<T> || std::has_virtual_destructor_v<T>) {
            destroy = [](void* p) { delete static_cast<T*>(p); };
        }
        TypeRegistry::Register(const_cast<Type&>(TypeOf<T>()), kind, std::vector<Type::Base>{MakeBase<T, Bases>()...},
                               std::move(factory), destroy, fullName);
    }
};

struct MemberRegistrar {
    template <class T>
    MemberRegistrar(const Type& type, T&& build) {
        TypeRegistry::AddMember(const_cast<Type&>(type), build());
    }
};

}  // namespace Detail
}  // namespace Engine

#define ENGINE_CONCAT_INNER(a, b) a##b
#define ENGINE_CONCAT(a, b) ENGINE_CONCAT_INNER(a, b)
#define ENGINE_UNIQUE(prefix) ENGINE_CONCAT(prefix, __COUNTER__)

// ENGINE_REGISTER_CLASS(Type, DirectBases...): a concrete class, creatable by
// name when it has a public parameterless constructor.
#define ENGINE_REGISTER_CLASS(...) \
    static const ::Engine::Detail::Registrar<__VA_ARGS__> ENGINE_UNIQUE(engineType_) { ::Engine::TypeKind::Class }
// ENGINE_REGISTER_ABSTRACT(Type, DirectBases...): a base class never created by name.
#define ENGINE_REGISTER_ABSTRACT(...) \
    static const ::Engine::Detail::Registrar<__VA_ARGS__> ENGINE_UNIQUE(engineType_) { ::Engine::TypeKind::Abstract }
// ENGINE_REGISTER_INTERFACE(Type, DirectBases...): an interface.
#define ENGINE_REGISTER_INTERFACE(...) \
    static const ::Engine::Detail::Registrar<__VA_ARGS__> ENGINE_UNIQUE(engineType_) { ::Engine::TypeKind::Interface }
// ENGINE_REGISTER_CLASS_AS("Full.Name", Type, DirectBases...): a concrete class
// whose lookup name differs from its C++ name.
#define ENGINE_REGISTER_CLASS_AS(name, ...) \
    static const ::Engine::Detail::Registrar<__VA_ARGS__> ENGINE_UNIQUE(engineType_) { ::Engine::TypeKind::Class, name }
// ENGINE_REGISTER_MEMBER(Type, lambda returning Engine::Member).
#define ENGINE_REGISTER_MEMBER(T, build) \
    static const ::Engine::Detail::MemberRegistrar ENGINE_UNIQUE(engineMember_) { ::Engine::TypeOf<T>(), build }
