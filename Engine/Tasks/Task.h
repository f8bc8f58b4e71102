#pragma once
// Engine::Task<T>: the engine's awaitable unit of asynchronous work, a C++20
// coroutine bound to the frame loop.
//
//   Engine::Task<int> CountDown(int from) {
//       for (int i = from; i > 0; --i) co_await Engine::NextFrame();
//       co_return from;
//   }
//
// - Eager: calling a task function runs its body at once, on the caller's
//   stack, up to its first wait that is not already satisfied. A body that
//   never waits has completed when the call returns.
// - Resumption: every wait ends on the main thread. Frame awaitables
//   (NextFrame, Delay, WaitUntil) resume at a named frame stage through
//   StageQueue; a task awaiting another task resumes right where that task
//   completes, when it completes on the main thread, and at the next Update
//   otherwise; a task awaiting a CompletionSource always resumes through
//   StageQueue at the next Update.
// - Outcome: a value (Succeeded), an exception (Faulted) or an
//   OperationCanceledException (Canceled). Awaiting a task answers its value
//   or rethrows its exception, the original object. Awaiting an lvalue task
//   copies the value; awaiting an rvalue (`co_await Load()`,
//   `co_await std::move(task)`) moves it out of the shared outcome.
// - Lifetime: a Task is a shared handle; copies see one outcome. Dropping
//   every handle does not stop the work: the coroutine keeps itself alive
//   until its body ends, then frees its frame. A fault that nobody awaited,
//   continued or read (Result, Exception) is logged to the console when the
//   last handle goes; Forget says so at the call site and logs at once.
// - Threads: queries may be made from any thread. A body may start on any
//   thread; after its first wait it runs on the main thread.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "Engine/Tasks/Detail/TaskState.h"
#include "Engine/Tasks/TaskStatus.h"

namespace Engine {

template <class T = void>
class Task;

namespace Detail {

template <class T>
class TaskPromise;

// Reaches the shared state behind a task, for the library's own combinators.
struct TaskAccess {
    template <class T>
    static const std::shared_ptr<TaskState<T>>& State(const Task<T>& task) {
        return task._state;
    }
    template <class T>
    static Task<T> Make(std::shared_ptr<TaskState<T>> state) {
        return Task<T>(std::move(state));
    }
};

template <class T, bool MoveValue>
class TaskAwaiter {
public:
    explicit TaskAwaiter(std::shared_ptr<TaskState<T>> state) : _state(std::move(state)) {}

    bool await_ready() const noexcept { return _state->IsCompleted(); }
    // False when the task completed meanwhile: go on without suspending.
    bool await_suspend(std::coroutine_handle<> awaiting) {
        return _state->AddContinuation([awaiting] { awaiting.resume(); });
    }
    T await_resume() {
        _state->MarkObserved();
        _state->ThrowIfNotSucceeded();
        if constexpr (std::is_void_v<T>) {
            return;
        } else if constexpr (MoveValue) {
            return _state->TakeValue();
        } else {
            return _state->Value();
        }
    }

private:
    std::shared_ptr<TaskState<T>> _state;
};

// What every Task<T> offers, whatever its result type.
template <class T>
class TaskBase {
public:
    TaskStatus Status() const { return _state->Status(); }
    // Finished in any way: succeeded, faulted or canceled.
    bool IsCompleted() const { return _state->IsCompleted(); }
    bool IsCompletedSuccessfully() const { return Status() == TaskStatus::Succeeded; }
    bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
    bool IsCanceled() const { return Status() == TaskStatus::Canceled; }
    // The exception of a faulted or canceled task; null otherwise.
    std::exception_ptr Exception() const {
        _state->MarkObserved();
        return _state->IsCompleted() ? _state->Error() : nullptr;
    }

    // Runs `continuation` with this task once it has completed: at once when
    // it already has, otherwise where an awaiting task would resume. An
    // exception from the continuation is logged to the console.
    void ContinueWith(std::function<void(const Task<T>&)> continuation) const {
        auto state = _state;
        state->OnCompleted([state, continuation = std::move(continuation)] {
            state->MarkObserved();
            continuation(TaskAccess::Make(state));
        });
    }

    TaskAwaiter<T, false> operator co_await() const& noexcept { return TaskAwaiter<T, false>(_state); }
    TaskAwaiter<T, true> operator co_await() && noexcept { return TaskAwaiter<T, true>(_state); }

protected:
    explicit TaskBase(std::shared_ptr<TaskState<T>> state) : _state(std::move(state)) {}

    std::shared_ptr<TaskState<T>> _state;

    friend struct TaskAccess;
};

}  // namespace Detail

template <class T>
class [[nodiscard]] Task : public Detail::TaskBase<T> {
    static_assert(!std::is_reference_v<T>, "a task answers a value, not a reference");

public:
    using promise_type = Detail::TaskPromise<T>;

    // An already succeeded task.
    static Task FromResult(T value) {
        auto state = std::make_shared<Detail::TaskState<T>>();
        state->TrySetValue(std::move(value));
        return Task(std::move(state));
    }

    // The value of a succeeded task. Rethrows the exception of a faulted or
    // canceled one; throws InvalidOperationException while pending (the main
    // thread cannot block on its own frame loop).
    const T& Result() const {
        this->_state->MarkObserved();
        this->_state->ThrowIfNotSucceeded();
        return this->_state->Value();
    }

private:
    explicit Task(std::shared_ptr<Detail::TaskState<T>> state) : Detail::TaskBase<T>(std::move(state)) {}
    friend struct Detail::TaskAccess;
};

template <>
class [[nodiscard]] Task<void> : public Detail::TaskBase<void> {
public:
    using promise_type = Detail::TaskPromise<void>;

    // An already succeeded task.
    static Task Completed() {
        auto state = std::make_shared<Detail::TaskState<void>>();
        state->TrySetValue();
        return Task(std::move(state));
    }

    // Returns when the task succeeded. Rethrows the exception of a faulted or
    // canceled one; throws InvalidOperationException while pending.
    void Result() const {
        _state->MarkObserved();
        _state->ThrowIfNotSucceeded();
    }

private:
    explicit Task(std::shared_ptr<Detail::TaskState<void>> state) : Detail::TaskBase<void>(std::move(state)) {}
    friend struct Detail::TaskAccess;
};

}  // namespace Engine

#include "Engine/Tasks/Detail/TaskPromise.h"
