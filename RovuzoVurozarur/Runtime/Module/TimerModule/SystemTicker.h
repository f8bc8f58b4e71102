#pragma once
// SystemTicker: the platform's interval timer. It calls its handler every
// interval of Engine::RealTime on a worker thread of its own, from
// construction until Stop.
//
// Stop waits for a handler call in progress, so once it returns the handler
// never runs again; called from inside the handler it only ends the ticking.
// A tick that falls due while the handler still runs is skipped, not queued.
// A handler's exception is logged and the ticking goes on.
//
// Thread safety: Stop and Enabled from any thread. The handler must not touch
// main-thread state directly; it hands work over through a queue of its owner.
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace RovuzoVurozarur {

struct ElapsedEventArgs {
    // When the tick fell due.
    std::chrono::system_clock::time_point SignalTime;
};

class SystemTicker {
public:
    using ElapsedHandler = std::function<void(SystemTicker& sender, const ElapsedEventArgs& e)>;

    // Ticking from now on; a non-positive interval throws
    // Engine::ArgumentOutOfRangeException.
    SystemTicker(std::chrono::milliseconds interval, ElapsedHandler elapsed);
    ~SystemTicker();
    SystemTicker(const SystemTicker&) = delete;
    SystemTicker& operator=(const SystemTicker&) = delete;

    std::chrono::milliseconds Interval() const { return _interval; }
    bool Enabled() const;
    void Stop();

private:
    struct State;  // shared with the worker, which may outlive a ticker destroyed by its own handler

    const std::chrono::milliseconds _interval;
    std::shared_ptr<State> _state;
    std::mutex _joinMutex;
    std::thread _worker;
};

}  // namespace RovuzoVurozarur
