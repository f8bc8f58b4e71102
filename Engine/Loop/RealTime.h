#pragma once
// The clock of every wait a device measures in real time rather than in
// frames: the outside SDKs' answers, the platform's interval timers, a
// bundle download's stall watch, the real-time reading of Time. In the app
// it is the monotonic clock.
//
// A test process holds it instead (Hold): from then on it stands still
// between frames and moves only when Application::StepFrame advances it by
// the frame's unscaled length, so a test spends frames, never wall-clock
// time, on a wait, and the waits come out the same on a loaded machine. A
// frame on the held clock returns only once every sleeper whose moment it
// reached has served that moment (see Sleeper), so what was due by the
// frame's time has happened by its Update.
//
// Threading: Now from any thread; Hold, Advance and AwaitDue on the main
// thread.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace Engine {

class RealTime {
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;

    static TimePoint Now();

    // A thread that sleeps until moments of this clock: the worker of an
    // outside SDK's answers, an interval timer. The owner keeps its state
    // under `mutex`, notifies `wake` whenever that state changes (a new
    // moment, a moment served, a stop), and answers through `due`, called
    // with `mutex` held, whether a moment that has come is still being
    // served or waits to be. Make and destroy it outside the work of any
    // sleeper (a sleeper's work runs while a frame waits for it). It must
    // not outlive `mutex` and `wake`.
    class Sleeper {
    public:
        Sleeper(std::mutex& mutex, std::condition_variable& wake, std::function<bool()> due);
        ~Sleeper();
        Sleeper(const Sleeper&) = delete;
        Sleeper& operator=(const Sleeper&) = delete;

        // Sleeps, with `lock` (on the mutex) released meanwhile, until
        // `until` passes on this clock or `wake` is notified; it may also
        // wake early, so check the state again.
        void SleepUntil(std::unique_lock<std::mutex>& lock, TimePoint until);
        // Sleeps until `wake` is notified.
        void Sleep(std::unique_lock<std::mutex>& lock);

    private:
        friend class RealTime;
        // Returns once nothing due is left unserved; false when nothing was.
        bool AwaitServed();

        std::mutex& _mutex;
        std::condition_variable& _wake;
        std::function<bool()> _due;
    };

    // Holds the clock at its present reading. Tests only, once, before
    // anything sleeps on it.
    static void Hold();
    static bool Held();
    // Moves the held clock on by `span`, then returns once every sleeper
    // whose moment that reached has served it. Nothing when not held.
    static void Advance(Clock::duration span);
    // Returns once every sleeper whose moment has come has served it.
    static void AwaitDue();
};

}  // namespace Engine
