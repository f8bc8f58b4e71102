#pragma once
// ObjectPoolBase: what every object pool shows whatever its wrapper type; the
// module keeps, orders, updates and lists pools through it, and the debugger
// reads their figures and object snapshots through it. Pools are made by the
// object pool module only (IObjectPoolModule).
//
// Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/ObjectInfo.h"

namespace RovuzoVurozarur {

class ObjectPoolBase {
public:
    ObjectPoolBase() = default;
    explicit ObjectPoolBase(std::string_view name) : _name(name) {}
    ObjectPoolBase(const ObjectPoolBase&) = delete;
    ObjectPoolBase& operator=(const ObjectPoolBase&) = delete;
    virtual ~ObjectPoolBase() = default;

    virtual const std::string& Name() const { return _name; }
    // The wrapper type's full name, followed by a point and the pool name
    // when the name is not empty.
    virtual std::string FullName() const;
    // The type of the pooled wrappers.
    virtual const Engine::Type& ObjectType() const = 0;

    virtual int Count() const = 0;
    // Objects that could be released now: free, unlocked, not vetoed.
    virtual int CanReleaseCount() const = 0;
    virtual bool AllowMultiSpawn() const = 0;

    // Unscaled seconds between automatic releases.
    virtual float AutoReleaseInterval() const = 0;
    virtual void SetAutoReleaseInterval(float autoReleaseInterval) = 0;
    // The number of objects above which the pool releases objects.
    virtual int Capacity() const = 0;
    virtual void SetCapacity(int capacity) = 0;
    // Seconds an object may stay unused; the largest finite float means never.
    virtual float ExpireTime() const = 0;
    virtual void SetExpireTime(float expireTime) = 0;
    // The pool's own priority: the module releases pools in ascending order.
    virtual int Priority() const = 0;
    virtual void SetPriority(int priority) = 0;

    // Back to capacity, and every expired object goes.
    virtual void Release() = 0;
    // Every expired object, and up to `toReleaseCount` more.
    virtual void Release(int toReleaseCount) = 0;
    // Every object that can be released now (the low-memory path).
    virtual void ReleaseAllUnused() = 0;

    // One snapshot per object, grouped by name.
    virtual std::vector<ObjectInfo> GetAllObjectInfos() const = 0;

    // Every frame, from the module; counts unscaled time toward auto-release.
    virtual void Update(float elapseSeconds, float realElapseSeconds) = 0;
    // Releases every object, held and locked ones too; the pool is not used
    // afterwards.
    virtual void Shutdown() = 0;

private:
    std::string _name;
};

}  // namespace RovuzoVurozarur
