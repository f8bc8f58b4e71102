#pragma once
// ObjectBase: the wrapper through which an object pool keeps one costly
// object (the target; in the shell a loaded asset). The wrapper carries the
// target with the name the pool files it under, a lock, a release priority
// and the time of its last use, and knows how to free the target.
//
// A wrapper comes from the memory pool (MemoryPool::Acquire<MyObject>()), is
// initialised, and is registered in a pool, which owns it from then on and
// gives it back to the memory pool when it releases it (Clear runs there).
//
// A locked wrapper, or one whose CustomCanReleaseFlag is false, is never
// released by its pool except when the pool shuts down.
//
// Main thread only, like the pools.
#include <string>
#include <string_view>

#include "RovuzoVurozarur/Runtime/Core/MemoryPool/IMemory.h"
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/ObjectPoolClock.h"
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/ObjectTarget.h"

namespace RovuzoVurozarur {

class ObjectBase : public IMemory {
public:
    ObjectBase() = default;

    // Stores the name, the target, the lock and the priority, and makes now
    // the last use. No target throws FrameworkException "Target '{0}' is
    // invalid." with the name.
    void Initialize(ObjectTarget target);
    void Initialize(std::string_view name, ObjectTarget target);
    void Initialize(std::string_view name, ObjectTarget target, bool locked);
    void Initialize(std::string_view name, ObjectTarget target, int priority);
    void Initialize(std::string_view name, ObjectTarget target, bool locked, int priority);

    const std::string& Name() const noexcept { return _name; }
    const ObjectTarget& Target() const noexcept { return _target; }

    bool Locked() const noexcept { return _locked; }
    void SetLocked(bool locked) noexcept { _locked = locked; }

    // Release order among objects that are not expired: lower goes first.
    int Priority() const noexcept { return _priority; }
    void SetPriority(int priority) noexcept { _priority = priority; }

    // When the object was last initialised, spawned or unspawned (UTC).
    ObjectPoolClock::TimePoint LastUseTime() const noexcept { return _lastUseTime; }
    void SetLastUseTime(ObjectPoolClock::TimePoint lastUseTime) noexcept { _lastUseTime = lastUseTime; }

    // Whether the wrapper allows its release now; a derived class answers
    // false to veto it.
    virtual bool CustomCanReleaseFlag() const { return true; }

    // Back to the zero state (no name, no target, unlocked, priority 0, the
    // zero time). A derived class resets its own state and calls this.
    void Clear() override;

    // Each time the object is handed out, and each time a user gives it back.
    virtual void OnSpawn() {}
    virtual void OnUnspawn() {}

    // Frees the target. `isShutdown` is true only when the whole pool shuts down.
    virtual void Release(bool isShutdown) = 0;

private:
    std::string _name;
    ObjectTarget _target;
    bool _locked = false;
    int _priority = 0;
    ObjectPoolClock::TimePoint _lastUseTime{};
};

}  // namespace RovuzoVurozarur
