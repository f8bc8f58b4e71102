#include "RovuzoVurozarur/Runtime/Module/TimerModule/SystemTicker.h"

#include <condition_variable>
#include <exception>

#include "Engine/Core/Exception.h"
#include "Engine/Core/InvokeLogged.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"

namespace RovuzoVurozarur {

struct SystemTicker::State {
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::thread::id workerId;  // set by the worker when it starts
    ElapsedHandler elapsed;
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
    _worker = std::thread([state = _state, interval, self = this] {
        auto next = std::chrono::steady_clock::now() + interval;
        std::unique_lock lock(state->mutex);
        state->workerId = std::this_thread::get_id();
        while (!state->wake.wait_until(lock, next, [&] { return state->stopping; })) {
            lock.unlock();
            if (state->elapsed) Fire(state->elapsed, *self);
            lock.lock();
            const auto now = std::chrono::steady_clock::now();
            do next += interval;
            while (next <= now);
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
    std::lock_guard join(_joinMutex);
    if (_worker.joinable()) _worker.join();
}

}  // namespace RovuzoVurozarur
