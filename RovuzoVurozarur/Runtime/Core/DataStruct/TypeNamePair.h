#pragma once
// TypeNamePair: the key of the framework's registries (state machines, object
// pools): a type and an optional name. As text it is the type's full name,
// followed by a point and the name when the name is not empty.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "Engine/Core/Type.h"

namespace RovuzoVurozarur {

class TypeNamePair {
public:
    // A pair without a type; ToString throws on it.
    TypeNamePair() = default;
    // A null type throws FrameworkException "Type is invalid.".
    explicit TypeNamePair(const Engine::Type* type) : TypeNamePair(type, {}) {}
    TypeNamePair(const Engine::Type* type, std::string_view name);

    const Engine::Type* Type() const { return _type; }
    const std::string& Name() const { return _name; }

    // Throws FrameworkException "Type is invalid." for a pair without a type.
    std::string ToString() const;
    std::size_t GetHashCode() const;

    bool operator==(const TypeNamePair& other) const { return _type == other._type && _name == other._name; }

private:
    const Engine::Type* _type = nullptr;
    std::string _name;
};

}  // namespace RovuzoVurozarur

template <>
struct std::hash<RovuzoVurozarur::TypeNamePair> {
    std::size_t operator()(const RovuzoVurozarur::TypeNamePair& pair) const { return pair.GetHashCode(); }
};
