#pragma once
// IObjectPool<T>: a pool of objects wrapped in T (derived from ObjectBase),
// as the game logic and the resource module use it.
//
// Objects are filed by name and handed out by name (Spawn) to users who give
// them back (Unspawn); the pool counts the users that hold each object. An
// object that is held, locked, or vetoed by its wrapper is never released
// except when the pool shuts down. Release runs happen when the pool goes
// above its capacity (on Register and on an Unspawn that frees an object),
// when Capacity or ExpireTime changes, every AutoReleaseInterval of unscaled
// time, and when asked; each drops every expired object and then, lowest
// priority first and least recently used first within a priority, as many
// more as asked (by default, down to the capacity).
//
// The pool owns every registered wrapper; it gives a released one back to
// the memory pool, so a wrapper pointer must not be used after its release.
// A wrapper's Release may use the pool again (unspawn, release, register):
// the run under way skips what was released meanwhile.
//
// Misuse throws FrameworkException with the pool's texts ("Object is
// invalid.", "Target is invalid.", "Can not find target in object pool
// '{0}', target type is '{1}', target value is '{2}'.", ...). An exception
// from a wrapper's Release or from a filter ends the release run there; what
// was released before stays released.
//
// Main thread only.
#include <concepts>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/ObjectBase.h"
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/ObjectInfo.h"
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/ObjectPoolClock.h"
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/ObjectTarget.h"

namespace RovuzoVurozarur {

// A wrapper type a pool can hold.
template <class T>
concept PooledObjectType = std::derived_from<T, ObjectBase>;

// Chooses what a release run releases. It gets the release candidates (free,
// unlocked, not vetoed; it may reorder or shrink the list), how many objects
// the run asks for beyond the expired ones (0 or more), and the expiry
// instant: an object last used at or before it has expired; the earliest
// representable instant means nothing expires. It answers the wrappers to
// release, in order; an empty list releases nothing. A filter must not
// change the pool itself.
template <class T>
using ReleaseObjectFilterCallback = std::function<std::vector<T*>(std::vector<T*>& candidateObjects, int toReleaseCount,
                                                                  ObjectPoolClock::TimePoint expireTime)>;

template <PooledObjectType T>
class IObjectPool {
public:
    virtual ~IObjectPool() = default;

    virtual const std::string& Name() const = 0;
    virtual std::string FullName() const = 0;
    virtual const Engine::Type& ObjectType() const = 0;
    virtual int Count() const = 0;
    virtual int CanReleaseCount() const = 0;
    virtual bool AllowMultiSpawn() const = 0;
    virtual float AutoReleaseInterval() const = 0;
    virtual void SetAutoReleaseInterval(float autoReleaseInterval) = 0;
    // A negative capacity throws "Capacity is invalid."; a change runs a release.
    virtual int Capacity() const = 0;
    virtual void SetCapacity(int capacity) = 0;
    // A negative time throws "ExpireTime is invalid."; a change of 0.01 s or
    // more runs a release.
    virtual float ExpireTime() const = 0;
    virtual void SetExpireTime(float expireTime) = 0;
    virtual int Priority() const = 0;
    virtual void SetPriority(int priority) = 0;

    // Files the wrapper under its name and its target, held once when
    // `spawned`; then releases down to capacity. Its last use is unchanged.
    // A null wrapper throws "Object is invalid.", one without a target
    // "Target is invalid.", and one whose target is already in the pool
    // "Target '{0}' is already in object pool '{1}'.".
    virtual void Register(T* obj, bool spawned) = 0;

    // Whether an object of that name (none: the empty name) may be handed
    // out: the pool allows multiple spawns, or the object is free.
    virtual bool CanSpawn() const = 0;
    virtual bool CanSpawn(std::string_view name) const = 0;
    // Hands out the first such object in registration order (its spawn count
    // up, its last use now, OnSpawn); null when there is none.
    virtual T* Spawn() = 0;
    virtual T* Spawn(std::string_view name) = 0;

    // Gives an object back (OnUnspawn, its last use now, its spawn count
    // down); when that frees it while the pool is above capacity, releases
    // down to capacity. An object nobody holds throws "Object '{0}' spawn
    // count is less than 0." and stays as it was.
    virtual void Unspawn(T* obj) = 0;
    virtual void Unspawn(const ObjectTarget& target) = 0;

    // Changes an object's lock or priority; no release follows.
    virtual void SetLocked(T* obj, bool locked) = 0;
    virtual void SetLocked(const ObjectTarget& target, bool locked) = 0;
    virtual void SetPriority(T* obj, int priority) = 0;
    virtual void SetPriority(const ObjectTarget& target, int priority) = 0;

    // Releases that one object; false when the pool does not hold it or it is
    // held, locked or vetoed.
    virtual bool ReleaseObject(T* obj) = 0;
    virtual bool ReleaseObject(const ObjectTarget& target) = 0;

    // Release runs (see the top): down to capacity, or `toReleaseCount` more
    // than the expired ones, chosen by the default filter or by `filter`. An
    // empty filter throws "Release object filter callback is invalid.".
    virtual void Release() = 0;
    virtual void Release(int toReleaseCount) = 0;
    virtual void Release(const ReleaseObjectFilterCallback<T>& filter) = 0;
    virtual void Release(int toReleaseCount, const ReleaseObjectFilterCallback<T>& filter) = 0;
    // Releases every object that can be released now.
    virtual void ReleaseAllUnused() = 0;
};

}  // namespace RovuzoVurozarur
