/*
 * Implements the completion side shared by all task states: storing continuations while a task is
 * pending, choosing where they run, and turning the stored exception into a status or a throw. A
 * continuation is either queued under the mutex for TryComplete to collect or, if the outcome is
 * already set, dispatched straight away.
 */
#include "Engine/Tasks/Detail/TaskState.h"

#include "Engine/Console/Console.h"
#include "Engine/Core/Exception.h"
#include "Engine/Core/InvokeLogged.h"
#include "Engine/Loop/StageQueue.h"

namespace Engine::Detail {

TaskStateBase::~TaskStateBase() {
    // Canceled tasks are not logged, since cancellation is not a failure.
    if (Status() == TaskStatus::Faulted && !_observed.load(std::memory_order_relaxed)) LogDetachedFailure(_error);
}

void TaskStateBase::ThrowIfNotSucceeded() const {
    switch (Status()) {
        case TaskStatus::Pending: throw InvalidOperationException("The task has not completed yet.");
        case TaskStatus::Faulted:
        case TaskStatus::Canceled: std::rethrow_exception(_error);
        case TaskStatus::Succeeded: return;
    }
}

bool TaskStateBase::AddContinuation(std::function<void()>&& continuation) {
    std::lock_guard lock(_mutex);
    // Checked under the mutex TryComplete holds while it swaps the list out, so a continuation
    // cannot slip in after the swap and be forgotten.
    if (_status.load(std::memory_order_relaxed) != TaskStatus::Pending) return false;
    _continuations.push_back(std::move(continuation));
    return true;
}

void TaskStateBase::OnCompleted(std::function<void()> continuation) {
    // A refused continuation has not been moved from, so it can still be passed on here.
    if (!AddContinuation(std::move(continuation))) Dispatch(std::move(continuation));
}

// Needs a non-null error, which TryComplete checks first. Rethrowing is how the type behind an
// exception_ptr is found; types derived from OperationCanceledException also count as canceled.
TaskStatus TaskStateBase::Classify(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const OperationCanceledException&) {
        return TaskStatus::Canceled;
    } catch (...) {
        return TaskStatus::Faulted;
    }
}

void TaskStateBase::Dispatch(std::function<void()> continuation) const {
    if (_resume == Resume::ThroughStageQueue || !StageQueue::IsMainThread()) {
        StageQueue::Post(FrameStage::Update, std::move(continuation));
        return;
    }
    // Inline continuations run inside a completing coroutine, which must not throw.
    InvokeLogged(continuation,
                 [](const std::exception* e) { Console::Error(UnhandledExceptionText("a task continuation", e)); });
}

void LogDetachedFailure(const std::exception_ptr& error) {
    LogException(error, [](const std::exception* e) { Console::Error(UnhandledExceptionText("a detached task", e)); });
}

}  // namespace Engine::Detail
