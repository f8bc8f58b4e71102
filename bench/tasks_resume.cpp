// Resuming many waiting tasks in one frame: the cost per resumption of the
// StageQueue hand-over for NextFrame waits, Delay ticks and awaited tasks,
// against the floor of resuming bare coroutine handles from a list.
#include <benchmark/benchmark.h>

#include <coroutine>
#include <exception>
#include <vector>

#include "Engine/Loop/StageQueue.h"
#include "Engine/Loop/Time.h"
#include "Engine/Tasks/CompletionSource.h"
#include "Engine/Tasks/Delay.h"
#include "Engine/Tasks/NextFrame.h"
#include "Engine/Tasks/Task.h"

namespace {

constexpr int TaskCount = 10000;

void RunFrame() {
    Engine::Time::BeginFrame(1.0f / 60);
    Engine::StageQueue::RunPending(Engine::FrameStage::Update);
}

Engine::Task<> EveryFrameUntil(const bool* stop) {
    while (!*stop) co_await Engine::NextFrame();
}

Engine::Task<> DelayedUntil(const bool* stop) {
    while (!*stop) co_await Engine::Delay(1000);
}

Engine::Task<> AwaitsSignal(Engine::Task<> signal) { co_await signal; }

void PerResume(benchmark::State& state, int resumedPerIteration) {
    state.counters["per_resume"] = benchmark::Counter(static_cast<double>(state.iterations()) * resumedPerIteration,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// 10,000 tasks each resumed once per frame and waiting again.
void BM_NextFrameResume(benchmark::State& state) {
    Engine::StageQueue::SetMainThread();
    bool stop = false;
    std::vector<Engine::Task<>> tasks;
    tasks.reserve(TaskCount);
    for (int i = 0; i < TaskCount; ++i) tasks.push_back(EveryFrameUntil(&stop));
    for (auto _ : state) RunFrame();
    stop = true;
    RunFrame();
    PerResume(state, TaskCount);
}
BENCHMARK(BM_NextFrameResume);

// 10,000 delays ticked once per frame without ending.
void BM_DelayTick(benchmark::State& state) {
    Engine::StageQueue::SetMainThread();
    Engine::Time::Reset();
    bool stop = false;
    std::vector<Engine::Task<>> tasks;
    tasks.reserve(TaskCount);
    for (int i = 0; i < TaskCount; ++i) tasks.push_back(DelayedUntil(&stop));
    for (auto _ : state) RunFrame();
    stop = true;
    Engine::StageQueue::Reset();  // the delays would need 1000 s to end; drop their ticks
    PerResume(state, TaskCount);
}
BENCHMARK(BM_DelayTick);

// 10,000 tasks awaiting one completion source, resumed in one frame; the
// set-up of each round is excluded from the timing.
void BM_CompletionSourceFanOut(benchmark::State& state) {
    Engine::StageQueue::SetMainThread();
    std::vector<Engine::Task<>> waiting;
    waiting.reserve(TaskCount);
    for (auto _ : state) {
        state.PauseTiming();
        Engine::CompletionSource<> signal;
        waiting.clear();
        for (int i = 0; i < TaskCount; ++i) waiting.push_back(AwaitsSignal(signal.Task()));
        signal.SetResult();
        state.ResumeTiming();
        RunFrame();
    }
    PerResume(state, TaskCount);
}
BENCHMARK(BM_CompletionSourceFanOut);

// The floor: coroutines of a minimal task type, each waiting by putting its
// handle on a list that the next round resumes, as NextFrame waits do.
struct BareTask {
    struct promise_type {
        BareTask get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    std::coroutine_handle<promise_type> handle;
};

std::vector<std::coroutine_handle<>> bareWaiting;

struct BareNextRound {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) { bareWaiting.push_back(handle); }
    void await_resume() const noexcept {}
};

BareTask BareEveryRoundUntil(const bool* stop) {
    while (!*stop) co_await BareNextRound{};
}

void BM_BareHandleResume(benchmark::State& state) {
    bool stop = false;
    std::vector<BareTask> tasks;
    tasks.reserve(TaskCount);
    bareWaiting.reserve(TaskCount);
    for (int i = 0; i < TaskCount; ++i) tasks.push_back(BareEveryRoundUntil(&stop));
    std::vector<std::coroutine_handle<>> resuming;
    resuming.reserve(TaskCount);
    auto round = [&] {
        resuming.swap(bareWaiting);
        for (std::coroutine_handle<> handle : resuming) handle.resume();
        resuming.clear();
    };
    for (auto _ : state) round();
    stop = true;
    round();
    for (BareTask& task : tasks) task.handle.destroy();
    PerResume(state, TaskCount);
}
BENCHMARK(BM_BareHandleResume);

}  // namespace
