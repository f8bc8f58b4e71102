#include "Engine/Tasks/AsyncOperationAwaiter.h"

#include "Engine/Core/Exception.h"
#include "Engine/Loop/StageQueue.h"

namespace Engine {

AsyncOperationAwaiter::AsyncOperationAwaiter(AsyncOperationPtr operation) : _operation(std::move(operation)) {
    if (!_operation) throw ArgumentNullException("operation");
}

void AsyncOperationAwaiter::await_suspend(std::coroutine_handle<> waiting) {
    // The operation keeps the callback, and with it the only way back into
    // the coroutine, until it completes.
    _operation->OnCompleted([waiting](AsyncOperation&) {
        if (StageQueue::IsMainThread())
            waiting.resume();
        else
            StageQueue::Post(FrameStage::Update, [waiting] { waiting.resume(); });
    });
}

}  // namespace Engine
