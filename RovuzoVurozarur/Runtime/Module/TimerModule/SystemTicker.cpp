/*
 * Runs one worker thread per ticker that sleeps until the next due time, calls the handler with
 * the mutex released, then moves the due time on. The worker and the ticker share a
 * reference-counted State whose mutex guards the stop flag, the firing flag, the due time and the
 * worker's id. Stop sets the flag, wakes the worker and joins it, unless the handler itself is
 * calling.
 */
#include "RovuzoVurozarur/Runtime/Module/TimerModule/SystemTicker.h"

#include <condition_variable>
#include <exception>

#include "Engine/Core/Exception.h"
#include "Engine/Core/InvokeLogged.h"
#include "Engine/Loop/RealTime.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"

namespace RovuzoVurozarur {

struct SystemTicker::State {
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    bool firing = false;
    Engine::RealTime::TimePoint next;  // when the next tick falls due
    std::thread::id workerId;          // set by the worker when it starts
    ElapsedHandler elapsed;
    Engine::RealTime::Sleeper sleeper{mutex, wake,
                                      [this] { return !stopping && (firing || next <= Engine::RealTime::Now()); }};
};

namespace {

void Fire(const SystemTicker::ElapsedHandler& elapsed, SystemTicker& sender) {
    Engine::InvokeLogged([&] { elapsed(sender, ElapsedEventArgs{std::chrono::system_clock::now()}); },
                         [](const std::exception* e) {
                             if (e)
                                 Log::Error("System ticker callback failed: {0}", *e);
                             else
                                 Log::Error("System ticker callback failed.");
                         });
}

}  // namespace

SystemTicker::SystemTicker(std::chrono::milliseconds interval, ElapsedHandler elapsed)
    : _interval(interval), _state(std::make_shared<State>()) {
    if (interval <= std::chrono::milliseconds::zero())
        throw Engine::ArgumentOutOfRangeException("The interval of a ticker must be positive.");
    _state->elapsed = std::move(elapsed);
    _state->next = Engine::RealTime::Now() + interval;
    // The worker owns a reference to the state and uses self only to name the sender, so after a
    // handler destroys its ticker the loop still ends on valid memory.
    _worker = std::thread([state = _state, interval, self = this] {
        std::unique_lock lock(state->mutex);
        state->workerId = std::this_thread::get_id();
        while (!state->stopping) {
            if (state->next > Engine::RealTime::Now()) {
                state->sleeper.SleepUntil(lock, state->next);
                continue;
            }
            // Set before unlocking so the sleeper's condition stays true while the handler runs.
            // The mutex must be free during the call because the handler may call Stop or Enabled,
            // which lock it.
            state->firing = true;
            lock.unlock();
            if (state->elapsed) Fire(state->elapsed, *self);
            lock.lock();
            state->firing = false;
            const auto now = Engine::RealTime::Now();
            // Steps in whole intervals to stay on the original grid: with 1000 ms, a tick due at
            // 5000 whose handler ends at 7300 is next due at 8000.
            do state->next += interval;
            while (state->next <= now);
            state->wake.notify_all();  // a frame may be waiting for this tick
        }
    });
}

SystemTicker::~SystemTicker() {
    Stop();
    if (_worker.joinable()) _worker.detach();  // destroyed by its own handler: the worker ends on its own
}

bool SystemTicker::Enabled() const {
    std::lock_guard lock(_state->mutex);
    return !_state->stopping;
}

void SystemTicker::Stop() {
    bool fromHandler;
    {
        std::lock_guard lock(_state->mutex);
        _state->stopping = true;
        fromHandler = _state->workerId == std::this_thread::get_id();
    }
    _state->wake.notify_all();
    if (fromHandler) return;  // the worker ends once the handler returns
    // Lets several threads call Stop at once: the first joins, the others wait here and then find
    // nothing joinable. A handler returns above, since a thread cannot join itself.
    std::lock_guard join(_joinMutex);
    if (_worker.joinable()) _worker.join();
}

}  // namespace RovuzoVurozarur
