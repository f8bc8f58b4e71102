// Utility::Text::Format("{0} {1}", int, string) against fmt::format of the
// same text, with and without the default text helper; and a log call with
// no helper installed, which must neither convert, format nor allocate.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <memory>
#include <string>

#include "RovuzoVurozarur/Runtime/Core/Log/DefaultLogHelper.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/DefaultHelper/DefaultTextHelper.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Text.h"
#include "tests/Support/AllocationCounter.h"

namespace {

const std::string kWord = "hello";

// Counts how often it is turned into text.
struct Counted {
    // Points at a counter the caller owns, which must outlive this object; going through a pointer
    // also lets the const ToString change the count.
    long* conversions;
    std::string ToString() const {
        ++*conversions;
        return "counted";
    }
};

}  // namespace

static void BM_UtilityTextFormat(benchmark::State& state) {
    int value = 42;
    for (auto _ : state) {
        std::string text = RovuzoVurozarur::Utility::Text::Format("{0} {1}", value, kWord);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_UtilityTextFormat);

static void BM_UtilityTextFormatDefaultHelper(benchmark::State& state) {
    // The helper is shared static state, so it is set before the loop, which keeps its creation
    // out of the timing.
    RovuzoVurozarur::Utility::Text::SetTextHelper(std::make_shared<RovuzoVurozarur::DefaultTextHelper>());
    int value = 42;
    for (auto _ : state) {
        std::string text = RovuzoVurozarur::Utility::Text::Format("{0} {1}", value, kWord);
        benchmark::DoNotOptimize(text);
    }
    // Clears the helper so that benchmarks run after this one, or repeats of BM_UtilityTextFormat,
    // don't format through it.
    RovuzoVurozarur::Utility::Text::SetTextHelper(nullptr);
}
BENCHMARK(BM_UtilityTextFormatDefaultHelper);

static void BM_FmtFormat(benchmark::State& state) {
    int value = 42;
    for (auto _ : state) {
        std::string text = fmt::format("{} {}", value, kWord);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_FmtFormat);

static void BM_LogWithoutHelper(benchmark::State& state) {
    RovuzoVurozarur::FrameworkLog::SetLogHelper(nullptr);
    long conversions = 0;
    Counted counted{&conversions};
    // Read after the set-up above, so allocations made by the set-up don't count towards the
    // loop's figure.
    long before = AllocationCounter::Now();
    for (auto _ : state) RovuzoVurozarur::Log::Info("{0} {1}", counted, kWord);
    // Dividing as doubles keeps rare allocations visible: 5 over 1,000 calls shows as 0.005, where
    // integer division would give 0.
    state.counters["allocs_per_call"] = benchmark::Counter(static_cast<double>(AllocationCounter::Now() - before) /
                                                           static_cast<double>(state.iterations()));
    // This is the total for the run, not a rate: one conversion per call over 1,000 iterations
    // would show 1,000.
    state.counters["conversions"] = benchmark::Counter(static_cast<double>(conversions));
    // Puts a helper back, since the null set above would otherwise stay in force after this
    // benchmark.
    RovuzoVurozarur::FrameworkLog::SetLogHelper(std::make_shared<RovuzoVurozarur::DefaultLogHelper>());
}
BENCHMARK(BM_LogWithoutHelper);

BENCHMARK_MAIN();
