// The frame loop's cost over plain virtual calls: StepFrame with 1,000
// components that each do a trivial Update, against a loop of virtual calls
// over the same objects. Also counts heap allocations per frame after
// warm-up (a replaced global operator new), which should stay at zero.
// The runtime is linked into this program (see CMakeLists.txt), so both loops
// call the components from the same image. With --benchmark_repetitions the
// ratio is that of the medians.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "Engine/App/Application.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/GameObject.h"
#include "tests/Support/AllocationCounter.h"

namespace {

constexpr int ComponentCount = 1000;

struct Counter : Engine::Behaviour {
    long long value = 0;
    void Update() override { value += 1; }
};

std::vector<Counter*> MakeScene() {
    Engine::Application::ResetForTests();
    std::vector<Counter*> counters;
    for (int i = 0; i < ComponentCount / 10; ++i) {
        auto object = Engine::GameObject::Create("Object" + std::to_string(i));
        for (int j = 0; j < 10; ++j) counters.push_back(object->AddComponent<Counter>().Get());
    }
    for (int i = 0; i < 3; ++i) Engine::Application::StepFrame(1.0f / 60);  // starts them, sizes the lists
    return counters;
}

void BM_StepFrame(benchmark::State& state) {
    std::vector<Counter*> counters = MakeScene();
    long before = AllocationCounter::Now();
    long long frames = 0;
    for (auto _ : state) {
        Engine::Application::StepFrame(1.0f / 60);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(AllocationCounter::Now() - before) / static_cast<double>(frames);
    benchmark::DoNotOptimize(counters.front()->value);
    Engine::Application::ResetForTests();
}

void BM_VirtualLoop(benchmark::State& state) {
    std::vector<Counter*> counters = MakeScene();
    std::vector<Engine::Component*> components(counters.begin(), counters.end());
    for (auto _ : state) {
        for (Engine::Component* c : components) c->Update();
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(counters.front()->value);
    Engine::Application::ResetForTests();
}

BENCHMARK(BM_StepFrame);
BENCHMARK(BM_VirtualLoop);

// Prints the runs as usual, then the ratio of the two.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Iteration)
                nanosPerIteration[name] = run.GetAdjustedRealTime();
            else if (run.aggregate_name == "median")
                medianNanos[name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto& nanos = medianNanos.empty() ? nanosPerIteration : medianNanos;
        double frame = nanos["BM_StepFrame"], loop = nanos["BM_VirtualLoop"];
        if (frame > 0 && loop > 0)
            std::printf("StepFrame / plain virtual loop over %d components: %.2fx (target at most 1.5x)\n",
                        ComponentCount, frame / loop);
    }

private:
    std::map<std::string, double> nanosPerIteration;  // the last run of each
    std::map<std::string, double> medianNanos;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
