#pragma once
// IObjectPoolModule: the framework module that owns every object pool of the
// process, served by ModuleSystem::GetModule<IObjectPoolModule>().
//
// Pools are keyed by wrapper type and pool name (no name is the empty name).
// Each wrapper type has generic forms (T known at compile time) and forms
// with the wrapper type as a registered runtime type; a wrapper type created
// by runtime type must be registered with ENGINE_REGISTER_CLASS(T, ObjectBase
// ...) and OBJECT_POOL_REGISTER_OBJECT_TYPE(T) beside it.
//
// Creating: a single-spawn pool hands an object to one user at a time, a
// multi-spawn pool to any number. The create forms take any of name,
// capacity, expire time and priority; what is left out is the empty name,
// DEFAULT_CAPACITY, DEFAULT_EXPIRE_TIME (nothing expires) and priority 0, and
// the auto-release interval is the expire time unless given (only the form
// with all five values gives it). Expire times are float: write 30.0f.
//
// The module updates its pools every frame, releases them in ascending pool
// priority on request (Release, and ReleaseAllUnused on low memory) and
// shuts them down with the framework. Pools may be created and destroyed at
// any time, also from a wrapper's Release during any of these walks: a
// destroyed pool is shut down at once and left out of the walks under way,
// and a new one joins the next walk. A destroyed pool must not be used; its
// object is freed at the module's next update.
//
// Misuse throws FrameworkException ("Object type is invalid.", "Object type
// '{0}' is invalid.", "Already exist object pool '{0}'.", "Condition is
// invalid.", "Object pool is invalid.", and the pool's "Capacity is
// invalid." and "ExpireTime is invalid."); every check runs before anything
// changes. A pool that does not exist is no failure: none or false.
//
// Main thread only.
//
// The generic create forms and OBJECT_POOL_REGISTER_OBJECT_TYPE make the
// module's pool class, so they need its definition: IObjectPoolModule-inl.h
// brings it, and code that creates a pool of a wrapper type T or registers a
// wrapper type includes that header. Everything else needs only this one.
#include <climits>
#include <functional>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/Core/DataStruct/TypeNamePair.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/IObjectPool.h"
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/ObjectPoolBase.h"

namespace RovuzoVurozarur {

// Makes the pool of one wrapper type; used for the pools of types known only
// at run time.
using ObjectPoolFactory = std::unique_ptr<ObjectPoolBase> (*)(std::string_view name, bool allowMultiSpawn,
                                                              float autoReleaseInterval, int capacity, float expireTime,
                                                              int priority);

// The factory of T's pool; defined with the module's pool class.
template <PooledObjectType T>
std::unique_ptr<ObjectPoolBase> MakeObjectPool(std::string_view name, bool allowMultiSpawn, float autoReleaseInterval,
                                               int capacity, float expireTime, int priority);

class IObjectPoolModule {
public:
    static constexpr int DEFAULT_CAPACITY = INT_MAX;
    static constexpr float DEFAULT_EXPIRE_TIME = std::numeric_limits<float>::max();
    static constexpr int DEFAULT_PRIORITY = 0;

    using Condition = std::function<bool(ObjectPoolBase* objectPool)>;

    virtual ~IObjectPoolModule() = default;

    // Number of pools.
    virtual int Count() const = 0;

    template <PooledObjectType T>
    bool HasObjectPool() const {
        return InternalGetObjectPool(Key<T>({})) != nullptr;
    }
    template <PooledObjectType T>
    bool HasObjectPool(std::string_view name) const {
        return InternalGetObjectPool(Key<T>(name)) != nullptr;
    }
    bool HasObjectPool(const Engine::Type* objectType) const { return GetObjectPool(objectType) != nullptr; }
    bool HasObjectPool(const Engine::Type* objectType, std::string_view name) const {
        return GetObjectPool(objectType, name) != nullptr;
    }
    // Whether any pool meets the condition.
    bool HasObjectPool(const Condition& condition) const { return GetObjectPool(condition) != nullptr; }

    template <PooledObjectType T>
    IObjectPool<T>* GetObjectPool() const {
        return GetObjectPool<T>({});
    }
    template <PooledObjectType T>
    IObjectPool<T>* GetObjectPool(std::string_view name) const {
        return dynamic_cast<IObjectPool<T>*>(InternalGetObjectPool(Key<T>(name)));
    }
    ObjectPoolBase* GetObjectPool(const Engine::Type* objectType) const { return GetObjectPool(objectType, {}); }
    ObjectPoolBase* GetObjectPool(const Engine::Type* objectType, std::string_view name) const;
    // The first pool, in table order, that meets the condition.
    virtual ObjectPoolBase* GetObjectPool(const Condition& condition) const = 0;

    // Every pool that meets the condition, in table order; `results` is
    // emptied first.
    virtual std::vector<ObjectPoolBase*> GetObjectPools(const Condition& condition) const = 0;
    virtual void GetObjectPools(const Condition& condition, std::vector<ObjectPoolBase*>& results) const = 0;

    // Every pool, in table order (the order of creation) or, with `sort`, in
    // ascending pool priority; `results` is emptied first.
    std::vector<ObjectPoolBase*> GetAllObjectPools() const { return GetAllObjectPools(false); }
    virtual std::vector<ObjectPoolBase*> GetAllObjectPools(bool sort) const = 0;
    void GetAllObjectPools(std::vector<ObjectPoolBase*>& results) const { GetAllObjectPools(false, results); }
    virtual void GetAllObjectPools(bool sort, std::vector<ObjectPoolBase*>& results) const = 0;

    // The create forms, one row per parameter set: what the set gives Create
    // (name, auto-release interval, capacity, expire time, priority), then its
    // parameters. Each row makes a generic form and a form by runtime type, for
    // single-spawn pools and for multi-spawn pools alike.
#define ROVUZO_OBJECT_POOL_CREATE_FORMS(X, Name, allowMultiSpawn)                                                      \
    X(Name, allowMultiSpawn, ({}, DEFAULT_EXPIRE_TIME, DEFAULT_CAPACITY, DEFAULT_EXPIRE_TIME, DEFAULT_PRIORITY))       \
    X(Name, allowMultiSpawn, (name, DEFAULT_EXPIRE_TIME, DEFAULT_CAPACITY, DEFAULT_EXPIRE_TIME, DEFAULT_PRIORITY),     \
      std::string_view name)                                                                                           \
    X(Name, allowMultiSpawn, ({}, DEFAULT_EXPIRE_TIME, capacity, DEFAULT_EXPIRE_TIME, DEFAULT_PRIORITY), int capacity) \
    X(Name, allowMultiSpawn, ({}, expireTime, DEFAULT_CAPACITY, expireTime, DEFAULT_PRIORITY), float expireTime)       \
    X(Name, allowMultiSpawn, (name, DEFAULT_EXPIRE_TIME, capacity, DEFAULT_EXPIRE_TIME, DEFAULT_PRIORITY),             \
      std::string_view name, int capacity)                                                                             \
    X(Name, allowMultiSpawn, (name, expireTime, DEFAULT_CAPACITY, expireTime, DEFAULT_PRIORITY),                       \
      std::string_view name, float expireTime)                                                                         \
    X(Name, allowMultiSpawn, ({}, expireTime, capacity, expireTime, DEFAULT_PRIORITY), int capacity, float expireTime) \
    X(Name, allowMultiSpawn, ({}, DEFAULT_EXPIRE_TIME, capacity, DEFAULT_EXPIRE_TIME, priority), int capacity,         \
      int priority)                                                                                                    \
    X(Name, allowMultiSpawn, ({}, expireTime, DEFAULT_CAPACITY, expireTime, priority), float expireTime, int priority) \
    X(Name, allowMultiSpawn, (name, expireTime, capacity, expireTime, DEFAULT_PRIORITY), std::string_view name,        \
      int capacity, float expireTime)                                                                                  \
    X(Name, allowMultiSpawn, (name, DEFAULT_EXPIRE_TIME, capacity, DEFAULT_EXPIRE_TIME, priority),                     \
      std::string_view name, int capacity, int priority)                                                               \
    X(Name, allowMultiSpawn, (name, expireTime, DEFAULT_CAPACITY, expireTime, priority), std::string_view name,        \
      float expireTime, int priority)                                                                                  \
    X(Name, allowMultiSpawn, ({}, expireTime, capacity, expireTime, priority), int capacity, float expireTime,         \
      int priority)                                                                                                    \
    X(Name, allowMultiSpawn, (name, expireTime, capacity, expireTime, priority), std::string_view name, int capacity,  \
      float expireTime, int priority)                                                                                  \
    X(Name, allowMultiSpawn, (name, autoReleaseInterval, capacity, expireTime, priority), std::string_view name,       \
      float autoReleaseInterval, int capacity, float expireTime, int priority)

#define ROVUZO_OBJECT_POOL_VALUES(...) __VA_ARGS__
#define ROVUZO_OBJECT_POOL_CREATE_FORM(Name, allowMultiSpawn, Values, ...)            \
    template <PooledObjectType T>                                                     \
    IObjectPool<T>* Name(__VA_ARGS__) {                                               \
        return Create<T>(allowMultiSpawn, ROVUZO_OBJECT_POOL_VALUES Values);          \
    }                                                                                 \
    ObjectPoolBase* Name(const Engine::Type* objectType __VA_OPT__(, ) __VA_ARGS__) { \
        return Create(objectType, allowMultiSpawn, ROVUZO_OBJECT_POOL_VALUES Values); \
    }
    ROVUZO_OBJECT_POOL_CREATE_FORMS(ROVUZO_OBJECT_POOL_CREATE_FORM, CreateSingleSpawnObjectPool, false)
    ROVUZO_OBJECT_POOL_CREATE_FORMS(ROVUZO_OBJECT_POOL_CREATE_FORM, CreateMultiSpawnObjectPool, true)
#undef ROVUZO_OBJECT_POOL_CREATE_FORM
#undef ROVUZO_OBJECT_POOL_VALUES
#undef ROVUZO_OBJECT_POOL_CREATE_FORMS

    // Shuts the pool down (every object released with isShutdown true) and
    // removes it; false when there is no such pool. A null pool throws
    // "Object pool is invalid.".
    template <PooledObjectType T>
    bool DestroyObjectPool() {
        return InternalDestroyObjectPool(Key<T>({}));
    }
    template <PooledObjectType T>
    bool DestroyObjectPool(std::string_view name) {
        return InternalDestroyObjectPool(Key<T>(name));
    }
    bool DestroyObjectPool(const Engine::Type* objectType) { return DestroyObjectPool(objectType, {}); }
    bool DestroyObjectPool(const Engine::Type* objectType, std::string_view name);
    template <PooledObjectType T>
    bool DestroyObjectPool(IObjectPool<T>* objectPool) {
        return InternalDestroyObjectPool(Key<T>(CheckObjectPool(objectPool)->Name()));
    }
    bool DestroyObjectPool(ObjectPoolBase* objectPool);

    // Every pool's Release, then every pool's ReleaseAllUnused, in ascending
    // pool priority.
    virtual void Release() = 0;
    virtual void ReleaseAllUnused() = 0;

protected:
    virtual ObjectPoolBase* InternalGetObjectPool(const TypeNamePair& key) const = 0;
    // `factory` is null for the forms by runtime type: the module checks the
    // type and finds its registered factory.
    virtual ObjectPoolBase* InternalCreateObjectPool(const Engine::Type* objectType, ObjectPoolFactory factory,
                                                     std::string_view name, bool allowMultiSpawn,
                                                     float autoReleaseInterval, int capacity, float expireTime,
                                                     int priority) = 0;
    virtual bool InternalDestroyObjectPool(const TypeNamePair& key) = 0;

    // The type of the forms by runtime type, or FrameworkException.
    static const Engine::Type& CheckObjectType(const Engine::Type* objectType);

private:
    template <PooledObjectType T>
    static TypeNamePair Key(std::string_view name) {
        return TypeNamePair(&Engine::TypeOf<T>(), name);
    }

    template <class Pool>
    static Pool* CheckObjectPool(Pool* objectPool) {
        if (!objectPool) throw FrameworkException("Object pool is invalid.");
        return objectPool;
    }

    template <PooledObjectType T>
    IObjectPool<T>* Create(bool allowMultiSpawn, std::string_view name, float autoReleaseInterval, int capacity,
                           float expireTime, int priority);

    ObjectPoolBase* Create(const Engine::Type* objectType, bool allowMultiSpawn, std::string_view name,
                           float autoReleaseInterval, int capacity, float expireTime, int priority) {
        return InternalCreateObjectPool(objectType, nullptr, name, allowMultiSpawn, autoReleaseInterval, capacity,
                                        expireTime, priority);
    }
};

}  // namespace RovuzoVurozarur
