#pragma once
// WhenAll: one task that completes when every given task has completed.
//
// - It never ends early: with one task faulted it still waits for the rest.
// - Outcome: succeeds when all succeeded; otherwise it rethrows the exception
//   of the first faulted task in argument order, or, when none faulted but
//   some were cancelled, the first cancellation.
// - The vector forms take the tasks in order; over Task<T> the result holds
//   their values in that order. The variadic form takes tasks of any result
//   types and answers nothing: read each task's Result afterwards.
// - An empty vector gives a task that has already succeeded.
// - Threads: the given tasks may complete on any thread. Like any task
//   (Task.h), WhenAll runs on the caller's thread until it meets a task that
//   has not completed, and from then on on the main thread; it completes
//   there, so its continuations run on the main thread.
#include <exception>
#include <vector>

#include "Engine/Tasks/Task.h"

namespace Engine {

namespace Detail {

// Remembers the failure WhenAll reports: the first fault, else the first cancellation.
class WhenAllOutcome {
public:
    void Add(const TaskStateBase& finished) {
        if (finished.Status() == TaskStatus::Faulted && !_fault) _fault = finished.Error();
        if (finished.Status() == TaskStatus::Canceled && !_cancellation) _cancellation = finished.Error();
    }
    void ThrowIfFailed() const {
        if (_fault) std::rethrow_exception(_fault);
        if (_cancellation) std::rethrow_exception(_cancellation);
    }

private:
    std::exception_ptr _fault;
    std::exception_ptr _cancellation;
};

// Waits for a task without rethrowing its failure; records it instead.
template <class T>
class SettleAwaiter {
public:
    SettleAwaiter(const Task<T>& task, WhenAllOutcome& outcome) : _state(TaskAccess::State(task)), _outcome(outcome) {}

    bool await_ready() const noexcept { return _state->IsCompleted(); }
    bool await_suspend(std::coroutine_handle<> waiting) {
        return _state->AddContinuation([waiting] { waiting.resume(); });
    }
    void await_resume() {
        _state->MarkObserved();
        _outcome.Add(*_state);
    }

private:
    std::shared_ptr<TaskState<T>> _state;
    WhenAllOutcome& _outcome;
};

}  // namespace Detail

inline Task<> WhenAll(std::vector<Task<>> tasks) {
    Detail::WhenAllOutcome outcome;
    for (const Task<>& task : tasks) co_await Detail::SettleAwaiter<void>(task, outcome);
    outcome.ThrowIfFailed();
}

template <class T>
Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
    Detail::WhenAllOutcome outcome;
    for (const Task<T>& task : tasks) co_await Detail::SettleAwaiter<T>(task, outcome);
    outcome.ThrowIfFailed();
    std::vector<T> values;
    values.reserve(tasks.size());
    for (const Task<T>& task : tasks) values.push_back(task.Result());
    co_return values;
}

template <class... T>
Task<> WhenAll(Task<T>... tasks) {
    Detail::WhenAllOutcome outcome;
    (co_await Detail::SettleAwaiter<T>(tasks, outcome), ...);
    outcome.ThrowIfFailed();
}

}  // namespace Engine
