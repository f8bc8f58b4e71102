// EventBus::Dispatch to ten listeners against a direct loop over the same
// ten std::function handlers: the bus's own cost per dispatch (the per-type
// list, the removal bookkeeping, the exception guard) should stay within
// 1.5x of the plain calls.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/EventBus.h"

namespace BenchEventBus {

class Tick : public DadodeZOZ::Core::IEvent {
public:
    int amount = 1;
};

constexpr int ListenerCount = 10;

std::vector<std::function<void(const Tick&)>> Handlers(long long& total) {
    std::vector<std::function<void(const Tick&)>> handlers;
    for (int i = 0; i < ListenerCount; ++i)
        handlers.emplace_back([&total, i](const Tick& tick) { total += tick.amount + i; });
    return handlers;
}

void BM_DirectLoop(benchmark::State& state) {
    long long total = 0;
    auto handlers = Handlers(total);
    Tick tick;
    for (auto _ : state) {
        for (const auto& handler : handlers) handler(tick);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_DirectLoop);

void BM_EventBusDispatch(benchmark::State& state) {
    using DadodeZOZ::Core::EventBus;
    long long total = 0;
    std::vector<EventBus::ListenerPtr> listeners;
    for (auto& handler : Handlers(total)) listeners.push_back(EventBus::Subscribe<Tick>(handler));
    Tick tick;
    for (auto _ : state) {
        EventBus::Dispatch(tick);
        benchmark::DoNotOptimize(total);
    }
    for (const auto& listener : listeners) EventBus::Unsubscribe(listener);
}
BENCHMARK(BM_EventBusDispatch);

}  // namespace BenchEventBus
