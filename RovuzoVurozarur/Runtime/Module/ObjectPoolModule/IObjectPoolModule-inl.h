#pragma once
// The body of IObjectPoolModule's generic create forms (IObjectPoolModule.h
// documents them): it makes the module's pool class, so this header brings in
// its definition (ObjectPoolModule.h, which also holds
// OBJECT_POOL_REGISTER_OBJECT_TYPE). Include it where a pool of a wrapper type
// T is created or a wrapper type is registered.
#include <string_view>

#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/IObjectPoolModule.h"
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/ObjectPoolModule.h"

namespace RovuzoVurozarur {

template <PooledObjectType T>
IObjectPool<T>* IObjectPoolModule::Create(bool allowMultiSpawn, std::string_view name, float autoReleaseInterval,
                                          int capacity, float expireTime, int priority) {
    return dynamic_cast<IObjectPool<T>*>(InternalCreateObjectPool(&Engine::TypeOf<T>(), &MakeObjectPool<T>, name,
                                                                  allowMultiSpawn, autoReleaseInterval, capacity,
                                                                  expireTime, priority));
}

}  // namespace RovuzoVurozarur
