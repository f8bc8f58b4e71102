/*
 * Both lookups pass the stored name to the type registry on each call, so no types are cached
 * here.
 */
#include "Engine/Code/CodeModule.h"

namespace Engine::Code {

std::vector<const Type*> CodeModule::Types() const { return TypeRegistry::TypesInModule(_name); }

const Type* CodeModule::GetType(const std::string& fullName) const {
    return TypeRegistry::FindInModule(_name, fullName);
}

}  // namespace Engine::Code
