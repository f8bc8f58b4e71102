// The state-machine module's per-frame update with 100 running machines: time
// per update, and heap allocations per update (counted by replacing the
// global operator new for this program; the figure must be 0).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "RovuzoVurozarur/Runtime/Core/IUpdateModule.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/Module/FsmModule/IFsmModule.h"
#include "tests/Support/AllocationCount.h"

namespace {

using namespace RovuzoVurozarur;

constexpr int MachineCount = 100;

struct Owner {};

struct Walking : FsmState<Owner> {
    int steps = 0;

protected:
    void OnUpdate(const IFsm<Owner>&, float, float) override { ++steps; }
};
struct Resting : FsmState<Owner> {};

void BM_FsmModuleUpdate(benchmark::State& state) {
    auto* module = ModuleSystem::GetModule<IFsmModule>();
    auto* update = dynamic_cast<IUpdateModule*>(module);
    std::vector<Owner> owners(MachineCount);
    long beforeCreating = AllocationCounter::Now();
    for (int i = 0; i < MachineCount; ++i)
        module
            ->CreateFsm<Owner>(std::to_string(i), &owners[i],
                               {std::make_shared<Walking>(), std::make_shared<Resting>()})
            .Start<Walking>();
    // Shows that the count sees the runtime's allocations.
    long creating = AllocationCounter::Now() - beforeCreating;
    state.counters["allocs_creating"] = static_cast<double>(creating);
    update->Update(1.0f / 60, 1.0f / 60);  // the snapshot list reaches its size

    long before = AllocationCounter::Now();
    for (auto _ : state) update->Update(1.0f / 60, 1.0f / 60);
    long during = AllocationCounter::Now() - before;

    state.counters["allocs_per_update"] = static_cast<double>(during) / static_cast<double>(state.iterations());
    state.counters["per_machine"] = benchmark::Counter(static_cast<double>(state.iterations()) * MachineCount,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    ModuleSystem::Shutdown();
}
BENCHMARK(BM_FsmModuleUpdate);

// The floor to compare with: the same states' updates called straight from a
// list, without machines, handles or the module. Each machine's two states
// exist as two classes, as in the module's machines: with one class only, the
// compiler would see through the virtual call and the loop would shrink to
// one add.
void BM_BareStateUpdates(benchmark::State& state) {
    struct Bare {
        virtual ~Bare() = default;
        virtual void OnUpdate(float elapseSeconds, float realElapseSeconds) = 0;
    };
    struct BareWalking : Bare {
        int steps = 0;
        void OnUpdate(float, float) override { ++steps; }
    };
    struct BareResting : Bare {
        void OnUpdate(float, float) override {}
    };
    std::vector<std::unique_ptr<Bare>> states;
    std::vector<Bare*> current;  // every machine walks, as in the module's run
    for (int i = 0; i < MachineCount; ++i) {
        states.push_back(std::make_unique<BareWalking>());
        current.push_back(states.back().get());
        states.push_back(std::make_unique<BareResting>());
    }
    for (auto _ : state) {
        for (Bare* walking : current) walking->OnUpdate(1.0f / 60, 1.0f / 60);
        benchmark::ClobberMemory();
    }
    state.counters["per_machine"] = benchmark::Counter(static_cast<double>(state.iterations()) * MachineCount,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareStateUpdates);

}  // namespace
