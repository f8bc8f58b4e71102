#pragma once
// ObjectPoolModule: the object pool module (see IObjectPoolModule.h for what
// it does). Priority 6, the highest of the framework's modules: its pools are
// updated first in every frame and shut down last.
//
// It owns its pools (ObjectPool<T>, whose objects live in Object<T> records
// from the memory pool) in a table kept in creation order. Walks over the
// pools (Update, Release, ReleaseAllUnused) go over a copy of the table, one
// copy per nesting level, so that a wrapper's Release may create, destroy or
// release pools meanwhile.
//
// Main thread only.
#include <deque>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/Core/DataStruct/TypeNamePair.h"
#include "RovuzoVurozarur/Runtime/Core/IUpdateModule.h"
#include "RovuzoVurozarur/Runtime/Core/Module.h"
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/IObjectPoolModule.h"
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/ObjectPoolBase.h"

namespace RovuzoVurozarur {

class ObjectPoolModule final : public Module, public IObjectPoolModule, public IUpdateModule {
public:
    // The record of one pooled object (ObjectPoolModule.Object.h).
    template <PooledObjectType T>
    class Object;
    // The pool of wrappers of type T (ObjectPoolModule.ObjectPool.h).
    template <PooledObjectType T>
    class ObjectPool;

    ObjectPoolModule() = default;

    int Priority() const override { return 6; }
    void OnInit() override {}
    // Updates every pool in table order.
    void Update(float elapseSeconds, float realElapseSeconds) override;
    // Shuts every pool down in table order, also pools created meanwhile,
    // and empties the table.
    void Shutdown() override;

    int Count() const override;
    using IObjectPoolModule::GetAllObjectPools;
    using IObjectPoolModule::GetObjectPool;
    ObjectPoolBase* GetObjectPool(const Condition& condition) const override;
    std::vector<ObjectPoolBase*> GetObjectPools(const Condition& condition) const override;
    void GetObjectPools(const Condition& condition, std::vector<ObjectPoolBase*>& results) const override;
    std::vector<ObjectPoolBase*> GetAllObjectPools(bool sort) const override;
    void GetAllObjectPools(bool sort, std::vector<ObjectPoolBase*>& results) const override;
    void Release() override;
    void ReleaseAllUnused() override;

    // Lets the forms by runtime type create pools of T; see
    // OBJECT_POOL_REGISTER_OBJECT_TYPE.
    template <PooledObjectType T>
    static bool RegisterObjectType() {
        RegisterObjectPoolFactory(Engine::TypeOf<T>(), &MakeObjectPool<T>);
        return true;
    }

protected:
    ObjectPoolBase* InternalGetObjectPool(const TypeNamePair& key) const override;
    ObjectPoolBase* InternalCreateObjectPool(const Engine::Type* objectType, ObjectPoolFactory factory,
                                             std::string_view name, bool allowMultiSpawn, float autoReleaseInterval,
                                             int capacity, float expireTime, int priority) override;
    bool InternalDestroyObjectPool(const TypeNamePair& key) override;

private:
    static void RegisterObjectPoolFactory(const Engine::Type& objectType, ObjectPoolFactory factory);
    static ObjectPoolFactory FindObjectPoolFactory(const Engine::Type& objectType);

    // Calls `visit` on each pool of the table as it is now (by ascending pool
    // priority when `sort`), leaving out pools destroyed during the walk.
    template <class Visit>
    void WalkObjectPools(bool sort, Visit&& visit);
    bool IsDestroyed(const ObjectPoolBase* objectPool) const;

    // Creation order; the table order of every walk and listing.
    std::vector<std::unique_ptr<ObjectPoolBase>> _tableOrder;
    std::unordered_map<TypeNamePair, ObjectPoolBase*> _objectPools;
    // The pools a walk goes over, one list per nesting level, reused.
    std::deque<std::vector<ObjectPoolBase*>> _cachedAllObjectPools;
    int _walkDepth = 0;
    // Destroyed pools, already shut down and out of the table; kept alive
    // until no walk or release run can still be on them (the next Update).
    std::vector<std::unique_ptr<ObjectPoolBase>> _destroyedObjectPools;
};

}  // namespace RovuzoVurozarur

// OBJECT_POOL_REGISTER_OBJECT_TYPE(Wrapper): beside the wrapper's
// ENGINE_REGISTER_CLASS, lets IObjectPoolModule create pools of Wrapper by
// its runtime type.
#define OBJECT_POOL_REGISTER_OBJECT_TYPE(T)                                   \
    [[maybe_unused]] static const bool ENGINE_UNIQUE(objectPoolObjectType_) = \
        ::RovuzoVurozarur::ObjectPoolModule::RegisterObjectType<T>()

#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/ObjectPoolModule.Object.h"
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/ObjectPoolModule.ObjectPool.h"
