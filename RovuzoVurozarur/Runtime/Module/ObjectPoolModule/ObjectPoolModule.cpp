/*
 * Keeps every live pool in a list in creation order, which owns it, and in a map from type and
 * name, which finds it. Creation enters a pool in both; destruction takes it out of both and parks
 * it in a third list, so that pointers held by running calls stay valid. Update, Release and
 * ReleaseAllUnused share one walk over a copied list, which may be nested. Parked pools are freed
 * by an Update or a Shutdown that runs outside any walk.
 */
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/ObjectPoolModule.h"

#include <algorithm>
#include <mutex>

#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Text.h"

namespace RovuzoVurozarur {

ENGINE_REGISTER_CLASS(ObjectPoolModule, Module, IObjectPoolModule, IUpdateModule);

namespace {

// Pool factories of the wrapper types that may be created by runtime type.
// Entered while code modules load, hence the lock.
struct ObjectPoolFactories {
    std::mutex mutex;
    // Keyed by the address of the type object, so a lookup must pass the very object that was
    // registered.
    std::unordered_map<const Engine::Type*, ObjectPoolFactory> byType;
};

// Built on first use, so a registration made during static initialisation does not depend on the
// order in which source files are initialised.
ObjectPoolFactories& Factories() {
    static ObjectPoolFactories& factories = *new ObjectPoolFactories();  // leaked: ProcessState.h
    return factories;
}

bool ByPriority(const ObjectPoolBase* a, const ObjectPoolBase* b) { return a->Priority() < b->Priority(); }

// Runs before any pool is looked at, so an empty condition throws even when the table is empty.
void CheckCondition(const IObjectPoolModule::Condition& condition) {
    if (!condition) throw FrameworkException("Condition is invalid.");
}

}  // namespace

void ObjectPoolModule::RegisterObjectPoolFactory(const Engine::Type& objectType, ObjectPoolFactory factory) {
    ObjectPoolFactories& factories = Factories();
    std::lock_guard lock(factories.mutex);
    // Registering a type again replaces its earlier factory.
    factories.byType[&objectType] = factory;
}

ObjectPoolFactory ObjectPoolModule::FindObjectPoolFactory(const Engine::Type& objectType) {
    ObjectPoolFactories& factories = Factories();
    std::lock_guard lock(factories.mutex);
    auto found = factories.byType.find(&objectType);
    return found != factories.byType.end() ? found->second : nullptr;
}

void ObjectPoolModule::Update(float elapseSeconds, float realElapseSeconds) {
    // At a depth above zero this Update was called from inside a walk, and a parked pool may still
    // have a method running further up the stack.
    if (_walkDepth == 0) _destroyedObjectPools.clear();
    WalkObjectPools(false, [&](ObjectPoolBase& pool) { pool.Update(elapseSeconds, realElapseSeconds); });
}

void ObjectPoolModule::Shutdown() {
    // Takes the front anew each time, because a destruction changes the list and a pool's
    // shut-down may add pools. The key rebuilt from the pool's type and name must equal the one it
    // was created under.
    while (!_tableOrder.empty()) {
        const ObjectPoolBase& first = *_tableOrder.front();
        InternalDestroyObjectPool(TypeNamePair(&first.ObjectType(), first.Name()));
    }
    // An enclosing walk still iterates over one of the cached lists and may be inside a parked
    // pool, so both must outlive this call.
    if (_walkDepth > 0) return;
    _destroyedObjectPools.clear();
    _cachedAllObjectPools.clear();
}

int ObjectPoolModule::Count() const { return static_cast<int>(_objectPools.size()); }

// By index: a condition that creates pools does not upset the walk.
ObjectPoolBase* ObjectPoolModule::GetObjectPool(const Condition& condition) const {
    CheckCondition(condition);
    // With several matches the earliest created pool wins.
    for (std::size_t i = 0; i < _tableOrder.size(); ++i)
        if (condition(_tableOrder[i].get())) return _tableOrder[i].get();
    return nullptr;
}

std::vector<ObjectPoolBase*> ObjectPoolModule::GetObjectPools(const Condition& condition) const {
    std::vector<ObjectPoolBase*> results;
    GetObjectPools(condition, results);
    return results;
}

void ObjectPoolModule::GetObjectPools(const Condition& condition, std::vector<ObjectPoolBase*>& results) const {
    // Checked before the clear, so a refused call leaves the caller's list as it was.
    CheckCondition(condition);
    results.clear();
    for (std::size_t i = 0; i < _tableOrder.size(); ++i)
        if (condition(_tableOrder[i].get())) results.push_back(_tableOrder[i].get());
}

std::vector<ObjectPoolBase*> ObjectPoolModule::GetAllObjectPools(bool sort) const {
    std::vector<ObjectPoolBase*> results;
    GetAllObjectPools(sort, results);
    return results;
}

void ObjectPoolModule::GetAllObjectPools(bool sort, std::vector<ObjectPoolBase*>& results) const {
    results.clear();
    for (const auto& pool : _tableOrder) results.push_back(pool.get());
    // Stable, so equal priorities keep creation order: pools created with priorities 5, 0, 5 are
    // listed as 0, first 5, second 5.
    if (sort) std::stable_sort(results.begin(), results.end(), ByPriority);
}

void ObjectPoolModule::Release() {
    WalkObjectPools(true, [](ObjectPoolBase& pool) { pool.Release(); });
}

void ObjectPoolModule::ReleaseAllUnused() {
    WalkObjectPools(true, [](ObjectPoolBase& pool) { pool.ReleaseAllUnused(); });
}

ObjectPoolBase* ObjectPoolModule::InternalGetObjectPool(const TypeNamePair& key) const {
    auto found = _objectPools.find(key);
    return found != _objectPools.end() ? found->second : nullptr;
}

ObjectPoolBase* ObjectPoolModule::InternalCreateObjectPool(const Engine::Type* objectType, ObjectPoolFactory factory,
                                                           std::string_view name, bool allowMultiSpawn,
                                                           float autoReleaseInterval, int capacity, float expireTime,
                                                           int priority) {
    // A factory passed in is used as it is; the registry is consulted only without one.
    if (!factory) {
        const Engine::Type& type = CheckObjectType(objectType);
        factory = FindObjectPoolFactory(type);
        if (!factory)
            throw FrameworkException(
                Utility::Text::Format("Object type '{0}' has no object pool factory.", type.FullName()));
    }
    TypeNamePair key(objectType, name);
    // Tested before the factory runs, so a duplicate constructs nothing. Type and name both count:
    // two types may each have a pool of the same name.
    if (_objectPools.contains(key))
        throw FrameworkException(Utility::Text::Format("Already exist object pool '{0}'.", key.ToString()));
    std::unique_ptr<ObjectPoolBase> pool =
        factory(name, allowMultiSpawn, autoReleaseInterval, capacity, expireTime, priority);
    // Taken before the move below, which leaves the smart pointer empty.
    ObjectPoolBase* created = pool.get();
    _tableOrder.push_back(std::move(pool));
    _objectPools.emplace(std::move(key), created);
    return created;
}

// Out of the table before its shut-down, so that a wrapper's Release during
// the shut-down finds the table as it will stay.
bool ObjectPoolModule::InternalDestroyObjectPool(const TypeNamePair& key) {
    auto found = _objectPools.find(key);
    if (found == _objectPools.end()) return false;
    ObjectPoolBase* pool = found->second;
    _objectPools.erase(found);
    // The map holds only a plain pointer, so the owning entry is searched for by address.
    auto owned = std::find_if(_tableOrder.begin(), _tableOrder.end(),
                              [pool](const std::unique_ptr<ObjectPoolBase>& listed) { return listed.get() == pool; });
    // Ownership moves first and the emptied slot is erased after; the pool itself stays at the
    // same address.
    _destroyedObjectPools.push_back(std::move(*owned));
    _tableOrder.erase(owned);
    // Last, because the shut-down may re-enter this module and change the lists, which would
    // invalidate the iterators used above.
    pool->Shutdown();
    return true;
}

template <class Visit>
void ObjectPoolModule::WalkObjectPools(bool sort, Visit&& visit) {
    // Adds a list the first time a depth is reached: the first walk finds depth 0 and size 0 and
    // adds list 0, a walk nested in it finds 1 and 1 and adds list 1, and later walks reuse both.
    // Growing a deque at its end keeps references to its elements valid, so the outer walk's list
    // stays usable.
    if (_walkDepth == static_cast<int>(_cachedAllObjectPools.size())) _cachedAllObjectPools.emplace_back();
    std::vector<ObjectPoolBase*>& pools = _cachedAllObjectPools[_walkDepth];
    GetAllObjectPools(sort, pools);
    // Lowers the depth again even when a visit throws; otherwise Update would never free parked
    // pools again.
    struct Depth {
        int& depth;
        ~Depth() { --depth; }
    } depth{++_walkDepth};
    for (ObjectPoolBase* pool : pools)
        if (!IsDestroyed(pool)) visit(*pool);
}

// Comparing addresses is enough: a parked pool is still allocated, so no new pool can have its
// address.
bool ObjectPoolModule::IsDestroyed(const ObjectPoolBase* objectPool) const {
    return std::any_of(
        _destroyedObjectPools.begin(), _destroyedObjectPools.end(),
        [objectPool](const std::unique_ptr<ObjectPoolBase>& destroyed) { return destroyed.get() == objectPool; });
}

}  // namespace RovuzoVurozarur
