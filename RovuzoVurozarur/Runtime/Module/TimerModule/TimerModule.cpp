/*
 * Keeps timers in two lists, one per time base, and walks each once per Update, counting down and
 * calling what falls due. While a list is walked, _passing is set and nothing may resize it: adds,
 * changes of time base and a full removal are recorded and carried out by ApplyDeferred after the
 * pass. System tickers run apart from this on their own threads and are only kept here so that
 * Shutdown can stop them.
 */
#include "RovuzoVurozarur/Runtime/Module/TimerModule/TimerModule.h"

#include <algorithm>
#include <exception>

#include "Engine/Core/InvokeLogged.h"
#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"

namespace RovuzoVurozarur {

ENGINE_REGISTER_INTERFACE(ITimerModule);
ENGINE_REGISTER_CLASS(TimerModule, Module, ITimerModule, IUpdateModule);

namespace {

constexpr std::chrono::milliseconds kSystemTickerInterval{1000};

// An empty callback becomes null, which Call skips; such a timer still counts down and ends
// normally.
std::shared_ptr<const TimerHandler> Share(TimerHandler callback) {
    return callback ? std::make_shared<const TimerHandler>(std::move(callback)) : nullptr;
}

}  // namespace

int TimerModule::AddTimer(TimerHandler callback, float time, bool isLoop, bool isUnscaled, std::vector<std::any> args) {
    auto timer = std::make_unique<Timer>(
        Timer{++_curTimerId, time, time, Share(std::move(callback)), isLoop, false, true, isUnscaled, std::move(args)});
    const int id = timer->timerId;
    // Appending to the walked list could reallocate it under the pass, so a timer created by a
    // callback waits in a side list.
    if (_passing)
        _addedDuringPass.push_back(std::move(timer));
    else
        Insert(std::move(timer));
    return id;
}

// The side list is searched too, so a callback can use the id it just got. A timer marked for
// removal is still found, which lets ResetTimer revive it; a detached one counts as gone.
TimerModule::Timer* TimerModule::Find(int timerId) const {
    for (const TimerList* list : {&_timerList, &_unscaledTimerList, &_addedDuringPass})
        for (const auto& timer : *list)
            if (timer->timerId == timerId && !timer->isDetached) return timer.get();
    return nullptr;
}

// With 1, 2, 2 and 5 seconds left in the list, a new timer with 2 goes just before the 5. Later
// countdowns and resets do not sort again, so a pass must look at every timer instead of stopping
// at the first one not due.
void TimerModule::Insert(std::unique_ptr<Timer> timer) {
    TimerList& list = ListOf(timer->isUnscaled);
    auto after =
        std::find_if(list.begin(), list.end(), [&](const auto& listed) { return listed->curTime > timer->curTime; });
    list.insert(after, std::move(timer));
}

void TimerModule::Stop(int timerId) {
    if (Timer* timer = Find(timerId)) timer->isRunning = false;
}

void TimerModule::Resume(int timerId) {
    if (Timer* timer = Find(timerId)) timer->isRunning = true;
}

bool TimerModule::IsRunning(int timerId) const {
    const Timer* timer = Find(timerId);
    return timer && timer->isRunning;
}

float TimerModule::GetLeftTime(int timerId) const {
    const Timer* timer = Find(timerId);
    return timer ? timer->curTime : 0.0f;
}

// Leaves isNeedRemove as it is, so unlike ResetTimer this does not cancel a pending removal.
void TimerModule::Restart(int timerId) {
    if (Timer* timer = Find(timerId)) {
        timer->isRunning = true;
        timer->curTime = timer->time;
    }
}

void TimerModule::ResetTimer(int timerId, TimerHandler callback, float time, bool isLoop, bool isUnscaled) {
    if (Timer* timer = Find(timerId)) {
        timer->Handler = Share(std::move(callback));
        Reset(*timer, time, isLoop, isUnscaled);
    }
}

void TimerModule::ResetTimer(int timerId, float time, bool isLoop, bool isUnscaled) {
    if (Timer* timer = Find(timerId)) Reset(*timer, time, isLoop, isUnscaled);
}

void TimerModule::Reset(Timer& timer, float time, bool isLoop, bool isUnscaled) {
    timer.curTime = timer.time = time;
    timer.isLoop = isLoop;
    timer.isNeedRemove = false;
    if (timer.isUnscaled == isUnscaled) return;
    timer.isUnscaled = isUnscaled;
    if (_passing) {
        _refiledDuringPass = true;  // a timer added during the pass is filed when it ends anyway
        return;
    }
    TimerList& from = ListOf(!isUnscaled);
    // The search cannot miss: outside a pass the side list is empty, so the timer is in the list
    // of its old time base.
    auto it = std::find_if(from.begin(), from.end(), [&](const auto& listed) { return listed.get() == &timer; });
    std::unique_ptr<Timer> moved = std::move(*it);
    from.erase(it);
    Insert(std::move(moved));
}

void TimerModule::RemoveTimer(int timerId) {
    if (Timer* timer = Find(timerId)) timer->isNeedRemove = true;
}

void TimerModule::RemoveAllTimer() {
    // The pass never walks the side list, so its timers can be freed at once even from inside a
    // callback.
    _addedDuringPass.clear();
    if (!_passing) {
        _timerList.clear();
        _unscaledTimerList.clear();
        return;
    }
    // The walking pass still holds these timers: detach them now, free them when it ends.
    for (TimerList* list : {&_timerList, &_unscaledTimerList})
        for (const auto& timer : *list) timer->isDetached = true;
    _removeAllDuringPass = true;
}

std::shared_ptr<SystemTicker> TimerModule::AddSystemTimer(SystemTicker::ElapsedHandler callBack) {
    auto ticker = std::make_shared<SystemTicker>(kSystemTickerInterval, std::move(callBack));
    // The module shares ownership, so a ticker keeps running when the caller drops the returned
    // pointer.
    _ticker.push_back(ticker);
    return ticker;
}

void TimerModule::Shutdown() {
    RemoveAllTimer();
    for (const auto& ticker : _ticker) ticker->Stop();
}

void TimerModule::Update(float elapseSeconds, float realElapseSeconds) {
    // A nested pass would reuse the removal indices and erase from a list that the outer pass is
    // still walking.
    if (_passing) return;
    Pass(_timerList, false, elapseSeconds, _cacheRemoveTimers);
    Pass(_unscaledTimerList, true, realElapseSeconds, _cacheRemoveUnscaledTimers);
}

void TimerModule::Pass(TimerList& list, bool isUnscaled, float dt, std::vector<size_t>& removals) {
    struct Passing {
        bool& flag;
        explicit Passing(bool& f) : flag(f) { flag = true; }
        ~Passing() { flag = false; }
    };
    {
        // The guard clears the flag on every way out of this block, before the deferred changes
        // are applied.
        Passing passing(_passing);
        removals.clear();
        bool catchUp = false;
        const size_t count = list.size();
        for (size_t i = 0; i < count; ++i) {
            Timer& timer = *list[i];
            if (timer.isDetached || timer.isUnscaled != isUnscaled) continue;  // gone or re-filed
            // Tested before isRunning so that a stopped timer can be removed as well.
            if (timer.isNeedRemove) {
                removals.push_back(i);
                continue;
            }
            if (!timer.isRunning) continue;
            timer.curTime -= dt;
            if (timer.curTime > 0) continue;
            Call(timer);
            if (timer.isLoop) {
                Rearm(timer);
                // With period 1, 0.5 left and a frame of 3 seconds, the time left falls to -2.5;
                // this call and rearm give -1.5, and catch-up calls twice more, ending at 0.5.
                catchUp = catchUp || (timer.time > 0 && timer.curTime <= 0);
            } else {
                removals.push_back(i);
            }
        }
        // The indices were collected in ascending order; erasing from the back keeps the smaller
        // ones valid.
        for (auto it = removals.rbegin(); it != removals.rend(); ++it)
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(*it));
        // Still under the guard, so changes made by catch-up callbacks are deferred too.
        if (catchUp) CatchUp(list, isUnscaled);
    }
    ApplyDeferred();
}

// Sweeps the whole list repeatedly, so two timers that are both two periods behind are called in
// turn, not one twice and then the other. Whether a timer is due is tested afresh before each
// call, because an earlier callback may have stopped, removed or re-filed it. Periods of 0 or less
// are excluded, as they would stay due forever.
void TimerModule::CatchUp(TimerList& list, bool isUnscaled) {
    auto isDue = [isUnscaled](const Timer& timer) {
        return timer.isLoop && timer.time > 0 && timer.curTime <= 0 && timer.isRunning && !timer.isNeedRemove &&
               !timer.isDetached && timer.isUnscaled == isUnscaled;
    };
    for (bool anyDue = true; anyDue;) {
        anyDue = false;
        for (const auto& entry : list) {
            Timer& timer = *entry;
            if (!isDue(timer)) continue;
            Call(timer);
            Rearm(timer);
            anyDue = anyDue || isDue(timer);
        }
    }
}

void TimerModule::Call(Timer& timer) {
    // The local copy owns the function for the length of the call, whatever happens to
    // timer.Handler meanwhile.
    const std::shared_ptr<const TimerHandler> handler = timer.Handler;
    if (!handler) return;
    Engine::InvokeLogged([&] { (*handler)(timer.Args); },
                         [&timer](const std::exception* e) {
                             if (e)
                                 Log::Error("Timer {0} callback failed: {1}", timer.timerId, *e);
                             else
                                 Log::Error("Timer {0} callback failed.", timer.timerId);
                         });
}

void TimerModule::Rearm(Timer& timer) {
    if (timer.time <= 0) {  // no period to catch up with: due again next frame
        timer.curTime = 0;
        return;
    }
    // Adding to the overshoot keeps the rhythm: -0.1 left with period 1 gives 0.9, not 1. At
    // -100000000 neighbouring floats are 8 apart, so adding 1 changes nothing; the full period is
    // then set, or catch-up would never finish.
    const float next = timer.curTime + timer.time;
    timer.curTime = next == timer.curTime ? timer.time : next;
}

void TimerModule::ApplyDeferred() {
    // The clearing comes before the insertion below, so timers added after RemoveAllTimer in the
    // same pass survive.
    if (_removeAllDuringPass) {
        _removeAllDuringPass = false;
        _timerList.clear();
        _unscaledTimerList.clear();
    }
    if (_refiledDuringPass) {
        _refiledDuringPass = false;
        MoveLeavers(_timerList, false);
        MoveLeavers(_unscaledTimerList, true);
    }
    for (auto& timer : _addedDuringPass) Insert(std::move(timer));
    _addedDuringPass.clear();
}

// Erasing brings the next timer to index i, so i advances only past timers that stay. Insert files
// a leaver in the other list and so never disturbs this one.
void TimerModule::MoveLeavers(TimerList& from, bool fromUnscaled) {
    for (size_t i = 0; i < from.size();) {
        if (from[i]->isUnscaled == fromUnscaled) {
            ++i;
            continue;
        }
        std::unique_ptr<Timer> leaver = std::move(from[i]);
        from.erase(from.begin() + static_cast<std::ptrdiff_t>(i));
        Insert(std::move(leaver));
    }
}

}  // namespace RovuzoVurozarur
