#pragma once
// ObjectPoolModule::Object<T>: the pool's record of one pooled object, the
// wrapper with the number of users holding it. Records come from the memory
// pool and go back to it with their object. Included by ObjectPoolModule.h.
//
// Main thread only.
#include <string>

#include "RovuzoVurozarur/Runtime/Core/MemoryPool/IMemory.h"
#include "RovuzoVurozarur/Runtime/Core/MemoryPool/MemoryPool.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Text.h"
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/ObjectPoolClock.h"
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/ObjectPoolModule.h"

namespace RovuzoVurozarur {

template <PooledObjectType T>
class ObjectPoolModule::Object final : public IMemory {
public:
    // A record from the memory pool for the wrapper, held once when
    // `spawned` (its OnSpawn runs). A null wrapper throws "Object is invalid.".
    static Object* Create(T* obj, bool spawned) {
        if (!obj) throw FrameworkException("Object is invalid.");
        Object* record = MemoryPool::Acquire<Object>();
        record->_object = obj;
        record->_spawnCount = spawned ? 1 : 0;
        if (spawned) {
            try {
                obj->OnSpawn();
            } catch (...) {
                MemoryPool::Release(record);
                throw;
            }
        }
        return record;
    }

    const std::string& Name() const { return _object->Name(); }
    bool Locked() const { return _object->Locked(); }
    void SetLocked(bool locked) { _object->SetLocked(locked); }
    int Priority() const { return _object->Priority(); }
    void SetPriority(int priority) { _object->SetPriority(priority); }
    bool CustomCanReleaseFlag() const { return _object->CustomCanReleaseFlag(); }
    ObjectPoolClock::TimePoint LastUseTime() const { return _object->LastUseTime(); }
    bool IsInUse() const { return _spawnCount > 0; }
    int SpawnCount() const { return _spawnCount; }
    // The wrapper, without handing it out.
    T* Peek() const { return _object; }

    // Hands the object out once more.
    T* Spawn() {
        ++_spawnCount;
        _object->SetLastUseTime(ObjectPoolClock::UtcNow());
        _object->OnSpawn();
        return _object;
    }

    // Takes one user's hold back. With no user holding it, throws "Object
    // '{0}' spawn count is less than 0." and changes nothing, so that a later
    // spawn still counts as a hold.
    void Unspawn() {
        if (_spawnCount <= 0)
            throw FrameworkException(Utility::Text::Format("Object '{0}' spawn count is less than 0.", Name()));
        _object->OnUnspawn();
        _object->SetLastUseTime(ObjectPoolClock::UtcNow());
        --_spawnCount;
    }

    // Frees the target and gives the wrapper back to the memory pool, also
    // when the wrapper's Release throws.
    void Release(bool isShutdown) {
        T* obj = _object;
        _object = nullptr;
        try {
            obj->Release(isShutdown);
        } catch (...) {
            MemoryPool::Release(obj);
            throw;
        }
        MemoryPool::Release(obj);
    }

    void Clear() override {
        _object = nullptr;
        _spawnCount = 0;
    }

private:
    T* _object = nullptr;
    int _spawnCount = 0;
};

}  // namespace RovuzoVurozarur
