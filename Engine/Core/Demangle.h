#pragma once
// Readable names of C++ types: "Engine::Object" as the compiler spells it, and
// the dotted form ("Engine.Object") that type lookups and messages use.
#include <string>
#include <typeinfo>

namespace Engine {

std::string Demangle(const std::type_info& type);

// "A::B::C" -> "A.B.C"; template arguments are left as they are.
std::string DottedName(const std::type_info& type);

template <class T>
std::string TypeName() {
    return DottedName(typeid(T));
}

}  // namespace Engine
