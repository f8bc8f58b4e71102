// Cost of Prefs::Save: one transaction with a durable commit, by the number
// of keys changed since the previous save.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Engine/Console/Console.h"
#include "Engine/Prefs/Prefs.h"

namespace {

void BM_PrefsSave(benchmark::State& state) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("bench-prefs-" + std::to_string(getpid()));
    fs::remove_all(dir);
    Engine::Prefs::ResetForTests();
    Engine::Prefs::Open(dir / "prefs.db");

    const int changed = static_cast<int>(state.range(0));
    std::vector<std::string> keys;
    for (int i = 0; i < changed; ++i) keys.push_back("bench.key." + std::to_string(i));
    int generation = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++generation;
        for (int i = 0; i < changed; ++i) {
            if (i % 2) Engine::Prefs::SetInt(keys[i], generation);
            else Engine::Prefs::SetString(keys[i], "value " + std::to_string(generation));
        }
        state.ResumeTiming();
        if (!Engine::Prefs::Save()) state.SkipWithError("Save failed");
    }
    state.counters["keys/s"] =
        benchmark::Counter(static_cast<double>(changed), benchmark::Counter::kIsIterationInvariantRate);

    Engine::Prefs::ResetForTests();
    fs::remove_all(dir);
}

BENCHMARK(BM_PrefsSave)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
