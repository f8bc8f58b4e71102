/*
 * Polls a predicate through a chain of Update posts. await_ready asks it first, so the coroutine
 * suspends only if the wait is not over; each post then asks again and either resumes the
 * coroutine or posts its successor.
 */
#include "Engine/Tasks/WaitUntil.h"

#include "Engine/Core/Exception.h"
#include "Engine/Loop/StageQueue.h"

namespace Engine {

WaitUntilAwaiter::WaitUntilAwaiter(std::function<bool()> predicate, CancellationToken token)
    : _predicate(std::move(predicate)), _token(std::move(token)) {
    if (!_predicate) throw ArgumentNullException("predicate");
}

bool WaitUntilAwaiter::await_ready() { return Done(); }

void WaitUntilAwaiter::await_suspend(std::coroutine_handle<> waiting) {
    _waiting = waiting;
    Schedule();
}

void WaitUntilAwaiter::await_resume() const {
    if (_error) std::rethrow_exception(_error);
    _token.ThrowIfCancellationRequested();
}

bool WaitUntilAwaiter::Done() {
    if (_token.IsCancellationRequested()) return true;
    try {
        return _predicate();
    } catch (...) {
        // Stored because Done also runs in a posted callback, outside the coroutine; await_resume
        // rethrows it there, ahead of any cancellation.
        _error = std::current_exception();
        return true;
    }
}

void WaitUntilAwaiter::Schedule() {
    // Only this chain of posts resumes the coroutine (see NextFrameAwaiter).
    StageQueue::Post(FrameStage::Update, [this] {
        if (Done())
            _waiting.resume();
        else
            Schedule();
    });
}

}  // namespace Engine
