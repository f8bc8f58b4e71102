// MemoryPool Acquire + Release of one class against new + delete; after the
// first cycle the pool allocates nothing.
#include <benchmark/benchmark.h>

#include "RovuzoVurozarur/Runtime/Core/MemoryPool/MemoryPool.h"
#include "tests/Support/AllocationCount.h"

namespace {

struct Record : RovuzoVurozarur::IMemory {
    int values[8] = {};
    void Clear() override { values[0] = 0; }
};

}  // namespace

static void BM_MemoryPoolAcquireRelease(benchmark::State& state) {
    using RovuzoVurozarur::MemoryPool::Acquire;
    using RovuzoVurozarur::MemoryPool::Release;
    Release(Acquire<Record>());  // warm-up: the collection, its queue and one object
    long before = AllocationCounter::Now();
    for (auto _ : state) {
        Record* record = Acquire<Record>();
        benchmark::DoNotOptimize(record);
        Release(record);
    }
    state.counters["allocs_per_cycle"] = benchmark::Counter(static_cast<double>(AllocationCounter::Now() - before) /
                                                            static_cast<double>(state.iterations()));
    RovuzoVurozarur::MemoryPool::ClearAll();
}
BENCHMARK(BM_MemoryPoolAcquireRelease);

static void BM_NewDelete(benchmark::State& state) {
    for (auto _ : state) {
        auto* record = new Record();
        benchmark::DoNotOptimize(record);
        delete record;
    }
}
BENCHMARK(BM_NewDelete);
