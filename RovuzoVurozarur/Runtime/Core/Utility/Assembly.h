#pragma once
// Utility::Assembly: types by name across the code modules that were loaded
// when it was first used. The snapshot of modules is taken once, so modules
// loaded later (the game logic) are reached only by the type registry's own
// lookup, which searches the shell runtime, or by a qualified name
// ("Full.Name, Module").
//
// Main thread only, no locks.
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Type.h"

namespace RovuzoVurozarur::Utility::Assembly {

// The code modules of the snapshot, in load order.
const std::vector<std::string>& GetAssemblies();

// Every registered type of every module of the snapshot, module by module.
std::vector<const Engine::Type*> GetTypes();
// The same into `results`, which is emptied first.
void GetTypes(std::vector<const Engine::Type*>& results);

// The type of that full name, or null. Found types are cached; a miss is not,
// so a later call searches again. An empty name throws FrameworkException
// "Type name is invalid.".
const Engine::Type* GetType(std::string_view typeName);

}  // namespace RovuzoVurozarur::Utility::Assembly
