#include "Engine/Tasks/Delay.h"

#include "Engine/Loop/StageQueue.h"

namespace Engine {

void DelayAwaiter::await_suspend(std::coroutine_handle<> waiting) {
    _waiting = waiting;
    _timer.emplace(_seconds, _unscaled);
    Schedule();
}

void DelayAwaiter::Schedule() {
    // Only this chain of posts resumes the coroutine (see NextFrameAwaiter).
    StageQueue::Post(FrameStage::Update, [this] {
        if (_token.IsCancellationRequested() || _timer->Advance())
            _waiting.resume();
        else
            Schedule();
    });
}

}  // namespace Engine
