#pragma once
// `co_await NextFrame(stage)`: resume at `stage` of the next frame (the next
// one to begin after the wait started), never later in the current frame,
// even when `stage` is still to come in it. From another thread, it is the
// way onto the main thread: the wait ends at the stage's next pass.
// With a cancelled token the wait ends with OperationCanceledException: at
// once when already cancelled, otherwise at the stage's next pass.
#include <coroutine>
#include <utility>

#include "Engine/Loop/FrameStage.h"
#include "Engine/Tasks/CancellationToken.h"

namespace Engine {

class [[nodiscard]] NextFrameAwaiter {
public:
    NextFrameAwaiter(FrameStage stage, CancellationToken token) : _stage(stage), _token(std::move(token)) {}

    bool await_ready() const noexcept { return _token.IsCancellationRequested(); }
    void await_suspend(std::coroutine_handle<> waiting);
    void await_resume() const { _token.ThrowIfCancellationRequested(); }

private:
    void Schedule();

    FrameStage _stage;
    CancellationToken _token;
    std::coroutine_handle<> _waiting;
    int _startFrame = -1;
};

inline NextFrameAwaiter NextFrame(FrameStage stage = FrameStage::Update, CancellationToken token = {}) {
    return {stage, std::move(token)};
}

}  // namespace Engine
