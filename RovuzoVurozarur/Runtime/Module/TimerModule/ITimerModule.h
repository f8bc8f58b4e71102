#pragma once
// ITimerModule: timers identified by integer ids, one-shot or looping, counted
// in scaled game time or in unscaled real time. Served by TimerModule
// (ModuleSystem::GetModule<ITimerModule>()).
//
// Every id operation ignores an unknown id. Main thread only.
#include <any>
#include <functional>
#include <vector>

namespace RovuzoVurozarur {

// Receives the arguments given to AddTimer.
using TimerHandler = std::function<void(const std::vector<std::any>& args)>;

class ITimerModule {
public:
    virtual ~ITimerModule() = default;

    // Starts a running timer that first fires `time` seconds from now and
    // answers its id: 1, 2, 3, ... never reused. A looping timer with a period
    // of 0 or less fires once per frame.
    virtual int AddTimer(TimerHandler callback, float time, bool isLoop, bool isUnscaled,
                         std::vector<std::any> args = {}) = 0;
    // Stop keeps the time left; Resume counts down from there.
    virtual void Stop(int timerId) = 0;
    virtual void Resume(int timerId) = 0;
    // False for an unknown id.
    virtual bool IsRunning(int timerId) const = 0;
    // Seconds until the next call; 0 for an unknown id.
    virtual float GetLeftTime(int timerId) const = 0;
    // Running again with the full period left.
    virtual void Restart(int timerId) = 0;
    // New callback, period, kind and time base, the full period left and a
    // pending removal cancelled; running or stopped as before.
    virtual void ResetTimer(int timerId, TimerHandler callback, float time, bool isLoop, bool isUnscaled) = 0;
    // The same keeping the callback.
    virtual void ResetTimer(int timerId, float time, bool isLoop, bool isUnscaled) = 0;
    // The timer is dropped at the next pass of its list, without being called again.
    virtual void RemoveTimer(int timerId) = 0;
    virtual void RemoveAllTimer() = 0;
};

}  // namespace RovuzoVurozarur
