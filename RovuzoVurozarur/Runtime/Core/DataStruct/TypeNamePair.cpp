/*
 * A pair built with a type always has one, while a default-built pair fails only when printed.
 * Equality and hashing both use the type pointer and the name.
 */
#include "RovuzoVurozarur/Runtime/Core/DataStruct/TypeNamePair.h"

#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Text.h"

namespace RovuzoVurozarur {

TypeNamePair::TypeNamePair(const Engine::Type* type, std::string_view name) : _type(type), _name(name) {
    if (!type) throw FrameworkException("Type is invalid.");
}

std::string TypeNamePair::ToString() const {
    if (!_type) throw FrameworkException("Type is invalid.");
    if (_name.empty()) return _type->FullName();
    return Utility::Text::Format("{0}.{1}", _type->FullName(), _name);
}

std::size_t TypeNamePair::GetHashCode() const {
    // Equal pairs hash alike because both parts come from the members that operator== compares.
    return std::hash<const Engine::Type*>()(_type) ^ std::hash<std::string>()(_name);
}

}  // namespace RovuzoVurozarur
