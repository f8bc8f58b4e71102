#pragma once
// ObjectPoolModule::ObjectPool<T>: the object pool itself (see IObjectPool.h
// for its rules). Only the module constructs pools. Included by
// ObjectPoolModule.h.
//
// Records are filed by name in a FrameworkMultiDictionary (a name's objects
// in registration order) and by target address in a hash table; a list in
// registration order gives every walk over all objects a fixed order. The
// lists a release run works on are the pool's own and reused, so a run in
// steady use allocates nothing. A run first notes each chosen wrapper with
// its target and registration, then releases them one by one, skipping any
// that is no longer filed as it was: a wrapper's Release may release,
// unspawn or register objects of this pool meanwhile, recycling wrappers,
// records and target addresses (a nested run gets its own list).
//
// The default filter takes every expired object, then the `n` lowest by
// (priority, last use, candidate order) with a partial sort: about
// N log n comparisons for N candidates.
//
// Main thread only.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/Core/DataStruct/FrameworkLinkedList.h"
#include "RovuzoVurozarur/Runtime/Core/DataStruct/FrameworkMultiDictionary.h"
#include "RovuzoVurozarur/Runtime/Core/MemoryPool/MemoryPool.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Text.h"
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/IObjectPool.h"
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/ObjectPoolBase.h"
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/ObjectPoolClock.h"
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/ObjectPoolModule.Object.h"
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/ObjectPoolModule.h"

namespace RovuzoVurozarur {

template <PooledObjectType T>
class ObjectPoolModule::ObjectPool final : public ObjectPoolBase, public IObjectPool<T> {
    using Record = Object<T>;
    using TimePoint = ObjectPoolClock::TimePoint;

public:
    // A negative capacity or expire time throws "Capacity is invalid." or
    // "ExpireTime is invalid.".
    ObjectPool(std::string_view name, bool allowMultiSpawn, float autoReleaseInterval, int capacity, float expireTime,
               int priority)
        : ObjectPoolBase(name), _allowMultiSpawn(allowMultiSpawn), _autoReleaseInterval(autoReleaseInterval) {
        _defaultReleaseObjectFilterCallback = [this](std::vector<T*>& candidates, int toReleaseCount,
                                                     TimePoint expireTime) {
            return DefaultReleaseObjectFilterCallback(candidates, toReleaseCount, expireTime);
        };
        SetCapacity(capacity);
        SetExpireTime(expireTime);
        _priority = priority;
        _autoReleaseTime = 0;
    }

    const std::string& Name() const override { return ObjectPoolBase::Name(); }
    std::string FullName() const override { return ObjectPoolBase::FullName(); }
    const Engine::Type& ObjectType() const override { return Engine::TypeOf<T>(); }
    int Count() const override { return static_cast<int>(_objectMap.size()); }

    int CanReleaseCount() const override {
        int count = 0;
        for (const Record* record : _registrationOrder)
            if (CanRelease(*record)) ++count;
        return count;
    }

    bool AllowMultiSpawn() const override { return _allowMultiSpawn; }
    float AutoReleaseInterval() const override { return _autoReleaseInterval; }
    void SetAutoReleaseInterval(float autoReleaseInterval) override { _autoReleaseInterval = autoReleaseInterval; }

    int Capacity() const override { return _capacity; }
    void SetCapacity(int capacity) override {
        if (capacity < 0) throw FrameworkException("Capacity is invalid.");
        if (_capacity == capacity) return;
        _capacity = capacity;
        Release();
    }

    float ExpireTime() const override { return _expireTime; }
    void SetExpireTime(float expireTime) override {
        if (expireTime < 0) throw FrameworkException("ExpireTime is invalid.");
        if (std::abs(_expireTime - expireTime) < 0.01f) return;
        _expireTime = expireTime;
        Release();
    }

    int Priority() const override { return _priority; }
    void SetPriority(int priority) override { _priority = priority; }

    void Register(T* obj, bool spawned) override {
        if (!obj) throw FrameworkException("Object is invalid.");
        const ObjectTarget& target = obj->Target();
        if (!target) throw FrameworkException("Target is invalid.");
        if (_objectMap.contains(target.Address()))
            throw FrameworkException(
                Utility::Text::Format("Target '{0}' is already in object pool '{1}'.", target.ToString(), FullName()));
        Record* record = Record::Create(obj, spawned);
        _objects.Add(obj->Name(), record);
        _objectMap.emplace(target.Address(), Filed{record, _registrationOrder.AddLast(record), ++_registrations});
        if (Count() > _capacity) Release();
    }

    bool CanSpawn() const override { return CanSpawn(std::string_view()); }
    bool CanSpawn(std::string_view name) const override { return FindSpawnable(name) != nullptr; }
    T* Spawn() override { return Spawn(std::string_view()); }
    T* Spawn(std::string_view name) override {
        Record* record = FindSpawnable(name);
        return record ? record->Spawn() : nullptr;
    }

    void Unspawn(T* obj) override { Unspawn(CheckObject(obj)->Target()); }
    void Unspawn(const ObjectTarget& target) override {
        Record* record = GetRecord(target);
        record->Unspawn();
        if (Count() > _capacity && record->SpawnCount() <= 0) Release();
    }

    void SetLocked(T* obj, bool locked) override { SetLocked(CheckObject(obj)->Target(), locked); }
    void SetLocked(const ObjectTarget& target, bool locked) override { GetRecord(target)->SetLocked(locked); }
    void SetPriority(T* obj, int priority) override { SetPriority(CheckObject(obj)->Target(), priority); }
    void SetPriority(const ObjectTarget& target, int priority) override { GetRecord(target)->SetPriority(priority); }

    bool ReleaseObject(T* obj) override { return ReleaseObject(CheckObject(obj)->Target()); }
    bool ReleaseObject(const ObjectTarget& target) override {
        if (!target) throw FrameworkException("Target is invalid.");
        auto found = _objectMap.find(target.Address());
        return found != _objectMap.end() && ReleaseIfReleasable(found);
    }

    void Release() override { Release(Count() - _capacity, _defaultReleaseObjectFilterCallback); }
    void Release(int toReleaseCount) override { Release(toReleaseCount, _defaultReleaseObjectFilterCallback); }
    void Release(const ReleaseObjectFilterCallback<T>& filter) override { Release(Count() - _capacity, filter); }
    void Release(int toReleaseCount, const ReleaseObjectFilterCallback<T>& filter) override {
        if (!filter) throw FrameworkException("Release object filter callback is invalid.");
        const TimePoint expireTime = ExpiryInstant();
        _autoReleaseTime = 0;
        GetCanReleaseObjects(_cachedCanReleaseObjects);
        std::vector<T*> toRelease = filter(_cachedCanReleaseObjects, std::max(0, toReleaseCount), expireTime);
        ReleaseRun run(*this);
        for (T* obj : toRelease) run.chosen.push_back(Note(obj));
        _cachedToReleaseObjects = std::move(toRelease);  // keeps the buffer for the next run
        for (const Chosen& chosen : run.chosen) ReleaseChosen(chosen);
    }

    void ReleaseAllUnused() override {
        _autoReleaseTime = 0;
        GetCanReleaseObjects(_cachedCanReleaseObjects);
        ReleaseRun run(*this);
        for (T* obj : _cachedCanReleaseObjects) run.chosen.push_back(Note(obj));
        for (const Chosen& chosen : run.chosen) ReleaseChosen(chosen);
    }

    std::vector<ObjectInfo> GetAllObjectInfos() const override {
        std::vector<ObjectInfo> infos;
        infos.reserve(_objectMap.size());
        for (const auto& [name, range] : _objects)
            for (const Record* record : range)
                infos.emplace_back(record->Name(), record->Locked(), record->CustomCanReleaseFlag(), record->Priority(),
                                   record->LastUseTime(), record->SpawnCount());
        return infos;
    }

    void Update(float /*elapseSeconds*/, float realElapseSeconds) override {
        _autoReleaseTime += realElapseSeconds;
        if (_autoReleaseTime < _autoReleaseInterval) return;
        Release();
    }

    // Releases every object, one at a time and each out of the tables before
    // its wrapper's Release runs, so objects registered meanwhile go too.
    void Shutdown() override {
        while (auto* first = _registrationOrder.First())
            ReleaseRecord(_objectMap.find(first->Value()->Peek()->Target().Address()), true);
        _cachedCanReleaseObjects.clear();
        _cachedToReleaseObjects.clear();
    }

private:
    using OrderNode = typename FrameworkLinkedList<Record*>::Node;

    struct Filed {
        Record* record;
        OrderNode* order;
        // Tells this registration from a later one that recycles the same
        // wrapper, record or target address.
        std::uint64_t registration;
    };
    using FiledIterator = typename std::unordered_map<const void*, Filed>::iterator;

    // A wrapper a run will release, with its target and registration noted
    // before anything of the run was released (0: not filed in this pool).
    struct Chosen {
        T* object;
        const void* target;
        std::uint64_t registration;
    };

    // The list of one release run, one per nesting level.
    struct ReleaseRun {
        explicit ReleaseRun(ObjectPool& pool) : depth(pool._releaseDepth), chosen(Take(pool)) { ++depth; }
        ~ReleaseRun() { --depth; }
        ReleaseRun(const ReleaseRun&) = delete;
        ReleaseRun& operator=(const ReleaseRun&) = delete;

        static std::vector<Chosen>& Take(ObjectPool& pool) {
            if (pool._releaseDepth == static_cast<int>(pool._releaseRuns.size())) pool._releaseRuns.emplace_back();
            std::vector<Chosen>& list = pool._releaseRuns[pool._releaseDepth];
            list.clear();
            return list;
        }

        int& depth;
        std::vector<Chosen>& chosen;
    };

    struct RankedCandidate {
        int priority;
        TimePoint lastUseTime;
        std::size_t index;
        T* object;
    };

    static T* CheckObject(T* obj) {
        if (!obj) throw FrameworkException("Object is invalid.");
        return obj;
    }

    static bool CanRelease(const Record& record) {
        return !record.IsInUse() && !record.Locked() && record.CustomCanReleaseFlag();
    }

    Record* GetRecord(const ObjectTarget& target) const {
        if (!target) throw FrameworkException("Target is invalid.");
        auto found = _objectMap.find(target.Address());
        if (found == _objectMap.end())
            throw FrameworkException(Utility::Text::Format(
                "Can not find target in object pool '{0}', target type is '{1}', target value is '{2}'.", FullName(),
                target.Type()->FullName(), target.ToString()));
        return found->second.record;
    }

    Record* FindSpawnable(std::string_view name) const {
        typename FrameworkMultiDictionary<std::string, Record*>::Range range;
        if (!_objects.TryGetValue(std::string(name), range)) return nullptr;
        for (Record* record : range)
            if (_allowMultiSpawn || !record->IsInUse()) return record;
        return nullptr;
    }

    // Every object that is free, unlocked and not vetoed, in registration order.
    void GetCanReleaseObjects(std::vector<T*>& results) const {
        results.clear();
        for (const Record* record : _registrationOrder)
            if (CanRelease(*record)) results.push_back(record->Peek());
    }

    // An object last used at or before this instant has expired; the
    // earliest instant when nothing expires, also when the expire time
    // reaches back before the clock's earliest instant.
    TimePoint ExpiryInstant() const {
        if (!(_expireTime < DEFAULT_EXPIRE_TIME)) return TimePoint::min();
        using Seconds = std::chrono::duration<double>;
        const TimePoint now = ObjectPoolClock::UtcNow();
        const double reachable =
            Seconds(now.time_since_epoch()).count() - Seconds(TimePoint::min().time_since_epoch()).count() - 1.0;
        if (_expireTime >= reachable) return TimePoint::min();
        return now - std::chrono::duration_cast<TimePoint::duration>(Seconds(_expireTime));
    }

    std::vector<T*> DefaultReleaseObjectFilterCallback(std::vector<T*>& candidates, int toReleaseCount,
                                                       TimePoint expireTime) {
        std::vector<T*> result = std::move(_cachedToReleaseObjects);
        result.clear();
        if (expireTime > TimePoint::min()) {
            const auto expired = [expireTime](const T* candidate) { return candidate->LastUseTime() <= expireTime; };
            for (auto it = candidates.rbegin(); it != candidates.rend(); ++it)
                if (expired(*it)) result.push_back(*it);
            std::erase_if(candidates, expired);
            toReleaseCount -= static_cast<int>(result.size());
        }
        if (toReleaseCount <= 0 || candidates.empty()) return result;

        const std::size_t take = std::min(static_cast<std::size_t>(toReleaseCount), candidates.size());
        _rankedCandidates.clear();
        for (std::size_t i = 0; i < candidates.size(); ++i)
            _rankedCandidates.push_back({candidates[i]->Priority(), candidates[i]->LastUseTime(), i, candidates[i]});
        std::partial_sort(_rankedCandidates.begin(), _rankedCandidates.begin() + static_cast<std::ptrdiff_t>(take),
                          _rankedCandidates.end(), [](const RankedCandidate& a, const RankedCandidate& b) {
                              return std::tie(a.priority, a.lastUseTime, a.index) <
                                     std::tie(b.priority, b.lastUseTime, b.index);
                          });
        for (std::size_t i = 0; i < take; ++i) result.push_back(_rankedCandidates[i].object);
        return result;
    }

    Chosen Note(T* obj) const {
        if (!obj) return {nullptr, nullptr, 0};
        const void* target = obj->Target().Address();
        auto found = _objectMap.find(target);
        bool filed = found != _objectMap.end() && found->second.record->Peek() == obj;
        return {obj, target, filed ? found->second.registration : 0};
    }

    // Releases the chosen wrapper if it is still filed as it was when chosen.
    void ReleaseChosen(const Chosen& chosen) {
        if (!chosen.object) throw FrameworkException("Object is invalid.");
        if (!chosen.target) throw FrameworkException("Target is invalid.");
        auto found = _objectMap.find(chosen.target);
        if (found == _objectMap.end() || found->second.registration != chosen.registration) return;
        ReleaseIfReleasable(found);
    }

    bool ReleaseIfReleasable(FiledIterator filed) {
        if (!CanRelease(*filed->second.record)) return false;
        ReleaseRecord(filed, false);
        return true;
    }

    // Takes the record out of the tables, frees its target and gives the
    // wrapper and the record back to the memory pool.
    void ReleaseRecord(FiledIterator filed, bool isShutdown) {
        Record* record = filed->second.record;
        _objects.Remove(record->Name(), record);
        _registrationOrder.Remove(filed->second.order);
        _objectMap.erase(filed);
        try {
            record->Release(isShutdown);
        } catch (...) {
            MemoryPool::Release(record);
            throw;
        }
        MemoryPool::Release(record);
    }

    FrameworkMultiDictionary<std::string, Record*> _objects;
    std::unordered_map<const void*, Filed> _objectMap;
    FrameworkLinkedList<Record*> _registrationOrder;
    ReleaseObjectFilterCallback<T> _defaultReleaseObjectFilterCallback;
    std::vector<T*> _cachedCanReleaseObjects;
    std::vector<T*> _cachedToReleaseObjects;
    std::vector<RankedCandidate> _rankedCandidates;
    std::deque<std::vector<Chosen>> _releaseRuns;
    int _releaseDepth = 0;
    std::uint64_t _registrations = 0;
    const bool _allowMultiSpawn;
    float _autoReleaseInterval;
    int _capacity = 0;
    float _expireTime = 0;
    int _priority = 0;
    float _autoReleaseTime = 0;
};

template <PooledObjectType T>
std::unique_ptr<ObjectPoolBase> MakeObjectPool(std::string_view name, bool allowMultiSpawn, float autoReleaseInterval,
                                               int capacity, float expireTime, int priority) {
    return std::make_unique<ObjectPoolModule::ObjectPool<T>>(name, allowMultiSpawn, autoReleaseInterval, capacity,
                                                             expireTime, priority);
}

}  // namespace RovuzoVurozarur
