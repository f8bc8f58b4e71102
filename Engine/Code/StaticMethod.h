#pragma once
// Finding a game-logic entry point by name. The caller invokes it through
// `Member::Invoke(nullptr, arguments)`; whatever the method throws reaches
// the caller unchanged.
#include <string_view>

#include "Engine/Core/Type.h"

namespace Engine::Code {

// The public static method `name` declared by `type`; null when the type has
// no such method (an instance method or a field of that name does not count).
const Member* FindStaticMethod(const Type& type, std::string_view name);

}  // namespace Engine::Code
