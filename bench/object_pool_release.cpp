// Object pool Release over 10,000 release candidates, releasing 10, 100 and
// 1,000 of them, against a std::partial_sort of the same candidates by
// (priority, last use), and against the in-place swap selection that costs
// n times the candidates in comparisons. The pool's figure includes walking
// its objects for candidates and releasing the chosen ones out of its tables.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "RovuzoVurozarur/Runtime/Core/MemoryPool/MemoryPool.h"
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/IObjectPoolModule-inl.h"

namespace {

using namespace RovuzoVurozarur;
using TimePoint = ObjectPoolClock::TimePoint;

constexpr int kCandidates = 10000;

struct Thing {
    int id;
};

// Gives its thing back to the bench when released.
class BenchObject : public ObjectBase {
public:
    // The object only points at its thing, which Candidates owns, so a release destroys nothing
    // and hands the pointer to the freed list.
    void Release(bool) override { freed->push_back(Target().As<Thing>()); }
    // Dereferenced unchecked in Release, so it must be set before the object can be released. Wrap
    // sets it after each Acquire.
    std::vector<Thing*>* freed = nullptr;
};

class Candidates {
public:
    // The vector gets its full size here and the benches never resize it, so the Thing pointers
    // inside wrapped objects stay valid as long as this Candidates lives.
    Candidates() : _things(kCandidates) {
        for (int i = 0; i < kCandidates; ++i) _things[i].id = i;
    }

    // Random priority 0..9 and a random last use within a day.
    void Stamp(ObjectBase& obj) {
        // Ten priorities over 10,000 candidates put about 1,000 in each, so at first the 10 or 100
        // lowest all have priority 0 and last use decides among them.
        obj.SetPriority(static_cast<int>(_random() % 10));
        obj.SetLastUseTime(TimePoint() + std::chrono::seconds(_random() % 86400));
    }

    BenchObject* Wrap(Thing& thing, std::vector<Thing*>& freed) {
        auto* obj = MemoryPool::Acquire<BenchObject>();
        obj->Initialize("o" + std::to_string(thing.id), &thing);
        obj->freed = &freed;
        Stamp(*obj);
        return obj;
    }

    std::vector<Thing>& Things() { return _things; }

private:
    std::vector<Thing> _things;
    // The fixed seed gives the three benchmarks the same initial stamps, since each wraps the
    // things in the same order from a fresh Candidates.
    std::mt19937 _random{42};
};

// Strict order, lower priority first and then older use: (2, 50 s) comes before (3, 10 s) but
// after (2, 10 s). Full ties give false both ways, as std::partial_sort requires.
bool Before(const ObjectBase* a, const ObjectBase* b) {
    if (a->Priority() != b->Priority()) return a->Priority() < b->Priority();
    return a->LastUseTime() < b->LastUseTime();
}

void PoolRelease(benchmark::State& state) {
    const int toRelease = static_cast<int>(state.range(0));
    Candidates candidates;
    std::vector<Thing*> freed;
    ObjectPoolModule module;
    auto* pool = module.CreateSingleSpawnObjectPool<BenchObject>("bench");
    for (Thing& thing : candidates.Things()) pool->Register(candidates.Wrap(thing, freed), false);

    for (auto _ : state) {
        pool->Release(toRelease);
        // Refilling is untimed and brings the pool back to 10,000 objects, the returned things
        // getting new random stamps.
        state.PauseTiming();
        for (Thing* thing : freed) pool->Register(candidates.Wrap(*thing, freed), false);
        freed.clear();
        state.ResumeTiming();
    }
    // Shut down while candidates and freed still exist, because the objects left in the pool point
    // into both.
    module.Shutdown();
}

// The caller owns the returned objects and must give each back to MemoryPool.
std::vector<BenchObject*> StampedObjects(Candidates& candidates, std::vector<Thing*>& freed) {
    std::vector<BenchObject*> objects;
    for (Thing& thing : candidates.Things()) objects.push_back(candidates.Wrap(thing, freed));
    return objects;
}

void PartialSort(benchmark::State& state) {
    const auto toRelease = static_cast<std::ptrdiff_t>(state.range(0));
    Candidates candidates;
    std::vector<Thing*> freed;
    const std::vector<BenchObject*> objects = StampedObjects(candidates, freed);
    std::vector<BenchObject*> work;

    for (auto _ : state) {
        // The copy restores the unsorted order; without it later iterations would start from an
        // already selected front. Its cost is part of the time.
        work = objects;
        std::partial_sort(work.begin(), work.begin() + toRelease, work.end(), Before);
        benchmark::DoNotOptimize(work.data());
    }
    for (BenchObject* obj : objects) MemoryPool::Release(obj);
}

void SwapSelection(benchmark::State& state) {
    const auto toRelease = static_cast<std::size_t>(state.range(0));
    Candidates candidates;
    std::vector<Thing*> freed;
    const std::vector<BenchObject*> objects = StampedObjects(candidates, freed);
    std::vector<BenchObject*> work;

    for (auto _ : state) {
        work = objects;
        // Pass i leaves the first of the remaining candidates at index i. Releasing 10 takes 9,999
        // + 9,998 + ... + 9,990 = 99,945 comparisons.
        for (std::size_t i = 0; i < toRelease && i < work.size(); ++i)
            for (std::size_t j = i + 1; j < work.size(); ++j)
                if (Before(work[j], work[i])) std::swap(work[i], work[j]);
        benchmark::DoNotOptimize(work.data());
    }
    // Released through objects alone: work holds the same pointers, and releasing those too would
    // return each object twice.
    for (BenchObject* obj : objects) MemoryPool::Release(obj);
}

BENCHMARK(PoolRelease)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PartialSort)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(SwapSelection)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
