#include "RovuzoVurozarur/Runtime/SDK/Runtime/Ad/AdRetryTimers.h"

#include <algorithm>
#include <utility>

#include "Engine/Tasks/Delay.h"
#include "Engine/Tasks/Forget.h"
#include "Engine/Tasks/Task.h"

namespace DadodeZOZ::Ad {
namespace {

// Ends with the token's cancellation (not logged by Forget) when removed.
Engine::Task<> FireAfter(double seconds, Engine::CancellationToken token, std::function<void()> fired) {
    co_await Engine::Delay(seconds, true, token);
    fired();
}

}  // namespace

AdRetryTimers::~AdRetryTimers() {
    *_alive = false;
    for (auto& [id, source] : _pending) source.Cancel();
}

float AdRetryTimers::BackoffSeconds(int attempt) { return static_cast<float>(1 << std::clamp(attempt, 0, 6)); }

int AdRetryTimers::Add(float seconds, std::function<void()> fired) {
    const int id = ++_lastId;
    Engine::CancellationTokenSource source;
    const Engine::CancellationToken token = source.Token();
    _pending.emplace(id, std::move(source));
    // The timers may be gone when the delay ends: the shared flag says so.
    auto alive = _alive;
    Engine::Forget(FireAfter(seconds, token, [this, id, alive, fired = std::move(fired)] {
        if (!*alive) return;
        _pending.erase(id);
        fired();
    }));
    return id;
}

void AdRetryTimers::Remove(int timerId) {
    auto found = _pending.find(timerId);
    if (found == _pending.end()) return;
    Engine::CancellationTokenSource source = std::move(found->second);
    _pending.erase(found);
    source.Cancel();
}

}  // namespace DadodeZOZ::Ad
