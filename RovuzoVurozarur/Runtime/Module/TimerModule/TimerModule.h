#pragma once
// TimerModule: the ITimerModule of the framework (priority 0, updated every
// frame), plus system tickers that fire every second on worker threads.
//
// Each frame runs a pass over the scaled timers with the scaled frame time,
// then one over the unscaled timers with the real frame time. A pass counts
// every running timer down; a due timer is called with its arguments, a
// looping one then gets its period added to the time left (read after the
// call, so a reset inside the call counts) and a one-shot one is dropped.
// When a long frame leaves looping timers still due, whole catch-up sweeps
// call them again until none is due, so a looping timer fires once for every
// period that the frame spanned. Stopped and removed timers are never called,
// also not by a catch-up; a period lost in float precision against a very long
// frame restarts instead of spinning.
//
// A callback's exception is logged and the pass goes on, so a failing
// one-shot timer is still dropped. Callbacks may add, reset, remove and
// re-file timers: changes to a list that a pass is walking take effect when
// the pass ends, and a timer added during a pass is first counted next frame.
// An Update from inside a callback does nothing.
//
// Threading: timers and their callbacks belong to the main thread; see
// SystemTicker for the tickers.
#include <chrono>
#include <memory>
#include <vector>

#include "RovuzoVurozarur/Runtime/Core/IUpdateModule.h"
#include "RovuzoVurozarur/Runtime/Core/Module.h"
#include "RovuzoVurozarur/Runtime/Module/TimerModule/ITimerModule.h"
#include "RovuzoVurozarur/Runtime/Module/TimerModule/SystemTicker.h"

namespace RovuzoVurozarur {

class TimerModule final : public Module, public ITimerModule, public IUpdateModule {
public:
    int Priority() const override { return 0; }
    void OnInit() override {}
    void Update(float elapseSeconds, float realElapseSeconds) override;
    // Removes every timer and stops every ticker, waiting for a ticker
    // callback in progress; the tickers stay listed, stopped.
    void Shutdown() override;

    int AddTimer(TimerHandler callback, float time, bool isLoop, bool isUnscaled,
                 std::vector<std::any> args = {}) override;
    void Stop(int timerId) override;
    void Resume(int timerId) override;
    bool IsRunning(int timerId) const override;
    float GetLeftTime(int timerId) const override;
    void Restart(int timerId) override;
    void ResetTimer(int timerId, TimerHandler callback, float time, bool isLoop, bool isUnscaled) override;
    void ResetTimer(int timerId, float time, bool isLoop, bool isUnscaled) override;
    void RemoveTimer(int timerId) override;
    void RemoveAllTimer() override;

    // A ticker calling `callBack` every 1000 ms on a worker thread, started at once.
    std::shared_ptr<SystemTicker> AddSystemTimer(SystemTicker::ElapsedHandler callBack);

private:
    struct Timer {
        int timerId;
        float curTime;  // left until the next call
        float time;     // the period or delay
        // Shared so that a callback replacing its own handler keeps running.
        std::shared_ptr<const TimerHandler> Handler;
        bool isLoop;
        bool isNeedRemove = false;
        bool isRunning = true;
        bool isUnscaled;
        std::vector<std::any> Args;
        // Removed by RemoveAllTimer while a pass runs; freed when it ends.
        bool isDetached = false;
    };
    using TimerList = std::vector<std::unique_ptr<Timer>>;

    Timer* Find(int timerId) const;
    void Reset(Timer& timer, float time, bool isLoop, bool isUnscaled);
    // Into the list of its time base, after every timer with as little time left.
    void Insert(std::unique_ptr<Timer> timer);
    TimerList& ListOf(bool isUnscaled) { return isUnscaled ? _unscaledTimerList : _timerList; }

    void Pass(TimerList& list, bool isUnscaled, float dt, std::vector<size_t>& removals);
    void CatchUp(TimerList& list, bool isUnscaled);
    static void Call(Timer& timer);
    static void Rearm(Timer& timer);
    // The structural changes asked for while passes ran.
    void ApplyDeferred();
    void MoveLeavers(TimerList& from, bool fromUnscaled);

    int _curTimerId = 0;
    TimerList _timerList;
    TimerList _unscaledTimerList;
    std::vector<size_t> _cacheRemoveTimers;
    std::vector<size_t> _cacheRemoveUnscaledTimers;
    std::vector<std::shared_ptr<SystemTicker>> _ticker;

    bool _passing = false;
    TimerList _addedDuringPass;
    bool _removeAllDuringPass = false;
    bool _refiledDuringPass = false;
};

}  // namespace RovuzoVurozarur
