// The main-thread queue under load: 8 producer threads post 100,000 entries
// in all while the main thread runs frames, whose update driver drains the
// queue once per frame. Reports the throughput (entries through the queue
// per second, from the first post to the last entry run) and the longest
// single Enqueue call of any producer: producers never wait for an entry to
// run, only for the other producers' appends and the drain's swap.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <latch>
#include <thread>
#include <vector>

#include "Engine/App/Application.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/MainThreadTask.h"

namespace BenchMainThreadQueue {

namespace MainThreadTask = DadodeZOZ::Core::SDKUtil::MainThreadTask;
using Clock = std::chrono::steady_clock;

constexpr int ProducerCount = 8;
constexpr int EntryCount = 100'000;
constexpr float FrameSeconds = 1.0f / 60;

// The load-time hook, once per process as in the app; the drain is live
// from the second frame on.
void HookDrainOnce() {
    static const bool hooked = [] {
        Engine::Application::Create();
        MainThreadTask::Run();
        for (int i = 0; i < 3; ++i) Engine::Application::StepFrame(FrameSeconds);
        return true;
    }();
    (void)hooked;
}

void BM_ProducersDrainedByFrames(benchmark::State& state) {
    HookDrainOnce();

    long long worstWaitNs = 0;
    long long frames = 0;
    for (auto _ : state) {
        int ran = 0;  // touched only by entries, on the main thread
        std::atomic<long long> worst{0};
        std::latch start(ProducerCount + 1);
        std::vector<std::thread> producers;
        for (int p = 0; p < ProducerCount; ++p)
            producers.emplace_back([&] {
                start.arrive_and_wait();
                long long longest = 0;
                for (int i = 0; i < EntryCount / ProducerCount; ++i) {
                    Clock::time_point before = Clock::now();
                    MainThreadTask::Enqueue([&ran] { ++ran; });
                    longest = std::max<long long>(longest, (Clock::now() - before).count());
                }
                long long seen = worst.load();
                while (longest > seen && !worst.compare_exchange_weak(seen, longest)) {
                }
            });
        start.arrive_and_wait();
        while (ran < EntryCount) {
            Engine::Application::StepFrame(FrameSeconds);
            ++frames;
        }
        for (std::thread& producer : producers) producer.join();
        worstWaitNs = std::max(worstWaitNs, worst.load());
    }
    state.SetItemsProcessed(state.iterations() * EntryCount);
    state.counters["worst_enqueue_us"] = static_cast<double>(worstWaitNs) / 1000.0;
    state.counters["frames_per_run"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ProducersDrainedByFrames)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same producers appending the same entries to vectors of their own: no
// lock, no consumer. Its worst call is what this machine's scheduling alone
// costs a producer, the floor for the figure above.
void BM_ProducersWithoutQueue(benchmark::State& state) {
    long long worstWaitNs = 0;
    for (auto _ : state) {
        int ran = 0;
        std::atomic<long long> worst{0};
        std::latch start(ProducerCount);
        std::vector<std::thread> producers;
        for (int p = 0; p < ProducerCount; ++p)
            producers.emplace_back([&] {
                std::vector<std::function<void()>> own;
                start.arrive_and_wait();
                long long longest = 0;
                for (int i = 0; i < EntryCount / ProducerCount; ++i) {
                    Clock::time_point before = Clock::now();
                    own.emplace_back([&ran] { ++ran; });
                    longest = std::max<long long>(longest, (Clock::now() - before).count());
                }
                benchmark::DoNotOptimize(own.data());
                long long seen = worst.load();
                while (longest > seen && !worst.compare_exchange_weak(seen, longest)) {
                }
            });
        for (std::thread& producer : producers) producer.join();
        worstWaitNs = std::max(worstWaitNs, worst.load());
    }
    state.SetItemsProcessed(state.iterations() * EntryCount);
    state.counters["worst_enqueue_us"] = static_cast<double>(worstWaitNs) / 1000.0;
}
BENCHMARK(BM_ProducersWithoutQueue)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace BenchMainThreadQueue
