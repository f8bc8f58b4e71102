#include "Engine/Tasks/NextFrame.h"

#include "Engine/Loop/StageQueue.h"
#include "Engine/Loop/Time.h"

namespace Engine {

void NextFrameAwaiter::await_suspend(std::coroutine_handle<> waiting) {
    _waiting = waiting;
    // The clock is main-thread state; from elsewhere any later pass will do.
    _startFrame = StageQueue::IsMainThread() ? Time::FrameCount() : -1;
    Schedule();
}

void NextFrameAwaiter::Schedule() {
    // Only this chain of posts resumes the coroutine, so the awaiter (which
    // lives in the suspended frame) outlives every post that refers to it.
    StageQueue::Post(_stage, [this] {
        if (Time::FrameCount() == _startFrame && !_token.IsCancellationRequested())
            Schedule();  // the stage came round again in the same frame
        else
            _waiting.resume();
    });
}

}  // namespace Engine
