#pragma once
// The waits between a failed ad load and the next try: a back-off that
// doubles from 1 s up to 64 s, and one-shot timers on unscaled time (an ad
// retries while the game is paused). The timers are the engine's frame
// delays, so they fire on the main thread at an Update.
//
//   const float delay = AdRetryTimers::BackoffSeconds(attempt++);
//   timerId = timers.Add(delay, [] { ... });   // ids 1, 2, 3 ..., 0 is none
//   timers.Remove(timerId);                     // it never fires
//
// Main thread. Destroying the timers removes every pending one.
#include <functional>
#include <map>
#include <memory>

#include "Engine/Tasks/CancellationTokenSource.h"

namespace DadodeZOZ::Ad {

class AdRetryTimers {
public:
    AdRetryTimers() = default;
    AdRetryTimers(const AdRetryTimers&) = delete;
    AdRetryTimers& operator=(const AdRetryTimers&) = delete;
    ~AdRetryTimers();

    // 1 shifted left by min(attempt, 6): 1, 2, 4, 8, 16, 32, then 64 s.
    static float BackoffSeconds(int attempt);

    // Calls `fired` once after `seconds` of unscaled time; answers its id.
    int Add(float seconds, std::function<void()> fired);
    // Unknown and spent ids are ignored.
    void Remove(int timerId);

private:
    int _lastId = 0;
    std::map<int, Engine::CancellationTokenSource> _pending;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace DadodeZOZ::Ad
