/*
 * Holds plain copies taken at construction and offers no setters, so a snapshot keeps its figures
 * after the object is spawned, released or recycled.
 */
#pragma once
// ObjectInfo: a snapshot of one pooled object, for display (the debugger's
// object pool window).
#include <string>
#include <utility>

#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/ObjectPoolClock.h"

namespace RovuzoVurozarur {

class ObjectInfo {
public:
    ObjectInfo(std::string name, bool locked, bool customCanReleaseFlag, int priority,
               ObjectPoolClock::TimePoint lastUseTime, int spawnCount)
        : _name(std::move(name)),
          _locked(locked),
          _customCanReleaseFlag(customCanReleaseFlag),
          _priority(priority),
          _lastUseTime(lastUseTime),
          _spawnCount(spawnCount) {}

    const std::string& Name() const noexcept { return _name; }
    bool Locked() const noexcept { return _locked; }
    // The wrapper's own answer only, not whether the pool would release it: a locked object, or
    // one with spawn count 1, stays even when this is true.
    bool CustomCanReleaseFlag() const noexcept { return _customCanReleaseFlag; }
    int Priority() const noexcept { return _priority; }
    ObjectPoolClock::TimePoint LastUseTime() const noexcept { return _lastUseTime; }
    int SpawnCount() const noexcept { return _spawnCount; }
    bool IsInUse() const noexcept { return _spawnCount > 0; }

private:
    std::string _name;
    bool _locked;
    bool _customCanReleaseFlag;
    int _priority;
    ObjectPoolClock::TimePoint _lastUseTime;
    // Goes above 1 only in a pool that allows multi-spawn; elsewhere a held object is not handed
    // out again.
    int _spawnCount;
};

}  // namespace RovuzoVurozarur
