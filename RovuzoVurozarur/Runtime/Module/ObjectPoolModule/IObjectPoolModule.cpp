/*
 * Validates the arguments of the lookup and destroy forms that take a runtime type or a pool
 * pointer, then reduces them to a type and name key for the module's internal functions.
 */
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/IObjectPoolModule.h"

#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Text.h"

namespace RovuzoVurozarur {

ENGINE_REGISTER_INTERFACE(IObjectPoolModule);

// Returns a reference so callers can build the key in the same expression; a bad type throws
// before any lookup starts.
const Engine::Type& IObjectPoolModule::CheckObjectType(const Engine::Type* objectType) {
    if (!objectType) throw FrameworkException("Object type is invalid.");
    if (!objectType->Is<ObjectBase>())
        throw FrameworkException(Utility::Text::Format("Object type '{0}' is invalid.", objectType->FullName()));
    return *objectType;
}

ObjectPoolBase* IObjectPoolModule::GetObjectPool(const Engine::Type* objectType, std::string_view name) const {
    return InternalGetObjectPool(TypeNamePair(&CheckObjectType(objectType), name));
}

bool IObjectPoolModule::DestroyObjectPool(const Engine::Type* objectType, std::string_view name) {
    return InternalDestroyObjectPool(TypeNamePair(&CheckObjectType(objectType), name));
}

bool IObjectPoolModule::DestroyObjectPool(ObjectPoolBase* objectPool) {
    CheckObjectPool(objectPool);
    // The pool is found again by its own type and name, not by its address, so the null check must
    // come first.
    return InternalDestroyObjectPool(TypeNamePair(&objectPool->ObjectType(), objectPool->Name()));
}

}  // namespace RovuzoVurozarur
