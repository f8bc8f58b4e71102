#pragma once
// `co_await Delay(seconds)`: resume at the Update stage once `seconds` of game
// time have passed. Scaled time by default, so the wait stands still while the
// time scale is 0; `unscaled` counts real frame time instead. Time is counted
// from the next frame, in whole frames: the wait ends in the first frame whose
// Update finds the time used up. A non-positive delay does not wait.
// With a cancelled token the wait ends with OperationCanceledException: at
// once when already cancelled, otherwise at the next Update.
#include <coroutine>
#include <optional>
#include <utility>

#include "Engine/Tasks/CancellationToken.h"
#include "Engine/Tasks/Detail/FrameTimer.h"

namespace Engine {

class [[nodiscard]] DelayAwaiter {
public:
    DelayAwaiter(double seconds, bool unscaled, CancellationToken token)
        : _seconds(seconds), _unscaled(unscaled), _token(std::move(token)) {}

    bool await_ready() const noexcept { return _seconds <= 0 || _token.IsCancellationRequested(); }
    void await_suspend(std::coroutine_handle<> waiting);
    void await_resume() const { _token.ThrowIfCancellationRequested(); }

private:
    void Schedule();

    double _seconds;
    bool _unscaled;
    CancellationToken _token;
    std::coroutine_handle<> _waiting;
    std::optional<Detail::FrameTimer> _timer;  // started when the wait starts
};

inline DelayAwaiter Delay(double seconds, bool unscaled = false, CancellationToken token = {}) {
    return {seconds, unscaled, std::move(token)};
}

}  // namespace Engine
