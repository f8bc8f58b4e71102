#pragma once
// A resumable routine hosted by a Behaviour: a C++20 coroutine that yields
// once per wait and is resumed by the frame loop.
//
//   Engine::Routine Blink(int times) {
//       for (int i = 0; i < times; ++i) {
//           Toggle();
//           co_yield Engine::WaitForSeconds(0.5f);
//       }
//   }
//   StartRoutine(Blink(3));   // the first step runs inside this call
//
// What a routine may yield, and when it goes on:
//   co_yield nullptr;                       the next frame, after Update
//   co_yield WaitForSeconds(s);             s seconds of scaled time later, after Update
//   co_yield WaitForSecondsRealtime(s);     s seconds of unscaled time later, after Update
//   co_yield WaitForEndOfFrame();           at the end of this frame
//   co_yield WaitUntil(predicate);          after the Update in which predicate() is true
//   co_yield OtherRoutine(...);             runs that routine nested (its first
//                                           step at once) and goes on when it ends
//   co_yield handle;                        when that started routine (RoutineHandle) ends
//   co_yield asyncOperation;                after the Update in which it is done
//
// co_await is not available inside a routine: waits go through co_yield so
// that a stopped routine is never resumed. A Routine object is a shared
// reference to one coroutine; copies name the same routine, which is how
// StopRoutine(routine) finds it. It runs once: starting it again is refused.
#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <variant>

#include "Engine/Loop/AsyncOperation.h"
#include "Engine/Scene/RoutineHandle.h"

namespace Engine {

class Routine;

struct WaitForSeconds {
    explicit WaitForSeconds(float seconds) : Seconds(seconds) {}
    float Seconds;
};

struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float seconds) : Seconds(seconds) {}
    float Seconds;
};

struct WaitForEndOfFrame {};

struct WaitUntil {
    explicit WaitUntil(std::function<bool()> predicate) : Predicate(std::move(predicate)) {}
    std::function<bool()> Predicate;
};

namespace Detail {

struct RoutineFrame;

// What the routine is waiting for since its last yield.
struct WaitNextFrame {
    int YieldFrame;
};
struct WaitScaledUntil {
    float Time;
};
struct WaitUnscaledUntil {
    float Time;
};
struct WaitEndOfFrame {};
struct WaitNested {
    std::shared_ptr<RoutineFrame> Child;
};
struct WaitRoutine {
    RoutineHandle Routine;
};
struct WaitOperation {
    AsyncOperationPtr Operation;
};
using RoutineWait = std::variant<WaitNextFrame, WaitScaledUntil, WaitUnscaledUntil, WaitEndOfFrame, WaitUntil,
                                 WaitNested, WaitRoutine, WaitOperation>;

struct RoutinePromise {
    RoutineWait Wait{WaitNextFrame{0}};
    std::exception_ptr Error;

    Routine get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { Error = std::current_exception(); }

    std::suspend_always yield_value(std::nullptr_t);
    std::suspend_always yield_value(WaitForSeconds wait);
    std::suspend_always yield_value(WaitForSecondsRealtime wait);
    std::suspend_always yield_value(WaitForEndOfFrame);
    std::suspend_always yield_value(WaitUntil wait);
    std::suspend_always yield_value(Routine nested);
    std::suspend_always yield_value(RoutineHandle routine);
    std::suspend_always yield_value(AsyncOperationPtr operation);

    template <class T>
    void await_transform(T&&) = delete;  // routines wait through co_yield only
};

// Owns the coroutine; destroyed with the last Routine (or scheduler entry)
// that refers to it.
struct RoutineFrame {
    explicit RoutineFrame(std::coroutine_handle<RoutinePromise> handle) : Handle(handle) {}
    RoutineFrame(const RoutineFrame&) = delete;
    RoutineFrame& operator=(const RoutineFrame&) = delete;
    ~RoutineFrame() {
        if (Handle) Handle.destroy();
    }
    std::coroutine_handle<RoutinePromise> Handle;
    bool Started = false;
};

}  // namespace Detail

class Routine {
public:
    using promise_type = Detail::RoutinePromise;

    Routine() = default;
    explicit operator bool() const { return static_cast<bool>(_frame); }
    bool operator==(const Routine& other) const { return _frame == other._frame; }

private:
    friend struct Detail::RoutinePromise;
    friend class Detail::RoutineScheduler;
    explicit Routine(std::shared_ptr<Detail::RoutineFrame> frame) : _frame(std::move(frame)) {}

    std::shared_ptr<Detail::RoutineFrame> _frame;
};

}  // namespace Engine
