// ModuleSystem::Update over ten modules against a plain vector of virtual
// calls; the allocation counter must stay at zero per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "tests/Support/AllocationCount.h"

namespace BenchModules {

struct IBenchModule {
    virtual ~IBenchModule() = default;
};

struct BenchModule : RovuzoVurozarur::Module, IBenchModule, RovuzoVurozarur::IUpdateModule {
    explicit BenchModule(int priority) : _priority(priority) {}
    int Priority() const override { return _priority; }
    void OnInit() override {}
    void Shutdown() override {}
    void Update(float elapseSeconds, float realElapseSeconds) override { total += elapseSeconds + realElapseSeconds; }

    float total = 0;

private:
    int _priority;
};

// A second module class, as in the shell where every module is its own class:
// with a single implementation the compiler would inline the plain loop's calls.
struct OtherBenchModule final : BenchModule {
    using BenchModule::BenchModule;
    void Update(float elapseSeconds, float) override { total += elapseSeconds; }
};

std::shared_ptr<BenchModule> MakeModule(int i) {
    if (i % 2) return std::make_shared<OtherBenchModule>(i % 3);
    return std::make_shared<BenchModule>(i % 3);
}

ENGINE_REGISTER_INTERFACE(IBenchModule);

constexpr int kModules = 10;

}  // namespace BenchModules

using namespace BenchModules;

static void BM_ModuleSystemUpdate(benchmark::State& state) {
    for (int i = 0; i < kModules; ++i) RovuzoVurozarur::ModuleSystem::RegisterModule<IBenchModule>(MakeModule(i));
    RovuzoVurozarur::ModuleSystem::Update(0.016f, 0.016f);  // builds the execute list once
    long before = AllocationCounter::Now();
    for (auto _ : state) RovuzoVurozarur::ModuleSystem::Update(0.016f, 0.016f);
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(AllocationCounter::Now() - before) /
                                                            static_cast<double>(state.iterations()));
    RovuzoVurozarur::ModuleSystem::Shutdown();
}
BENCHMARK(BM_ModuleSystemUpdate);

static void BM_PlainVirtualCalls(benchmark::State& state) {
    std::vector<std::shared_ptr<BenchModule>> owned;
    std::vector<RovuzoVurozarur::IUpdateModule*> modules;
    for (int i = 0; i < kModules; ++i) {
        owned.push_back(MakeModule(i));
        modules.push_back(owned.back().get());
    }
    for (auto _ : state) {
        const size_t count = modules.size();
        for (size_t i = 0; i < count; ++i) modules[i]->Update(0.016f, 0.016f);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainVirtualCalls);
