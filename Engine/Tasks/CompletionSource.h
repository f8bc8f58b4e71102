#pragma once
// A task completed by hand: the bridge from callback-style work (SDK
// callbacks, other threads, producer code) into awaitable tasks.
//
//   CompletionSource<std::string> done;
//   client.Fetch(url, [done](std::string body) mutable { done.SetResult(std::move(body)); });
//   std::string body = co_await done.Task();
//
// Any thread may complete it, once: the Set forms throw
// InvalidOperationException when it has already completed, the TrySet forms
// answer false. Whatever awaits or continues its task resumes on the main
// thread through StageQueue at the next Update, never on the completing
// thread or inside the Set call. Copies share one task. A task that is never
// completed keeps its awaiters waiting.
#include <exception>
#include <memory>
#include <utility>

#include "Engine/Core/Exception.h"
#include "Engine/Tasks/Detail/TaskState.h"
#include "Engine/Tasks/Task.h"

namespace Engine {

namespace Detail {

template <class T>
class CompletionSourceBase {
public:
    Engine::Task<T> Task() const { return TaskAccess::Make(_state); }

    // Faults the task; an OperationCanceledException cancels it instead.
    void SetException(std::exception_ptr error) { ThrowIfCompleted(TrySetException(std::move(error))); }
    bool TrySetException(std::exception_ptr error) {
        if (!error) throw ArgumentNullException("error");
        return _state->TrySetException(std::move(error));
    }
    void SetCanceled() { ThrowIfCompleted(TrySetCanceled()); }
    bool TrySetCanceled() { return _state->TrySetException(std::make_exception_ptr(OperationCanceledException())); }

protected:
    static void ThrowIfCompleted(bool completedNow) {
        if (!completedNow) throw InvalidOperationException("The task has already completed.");
    }

    std::shared_ptr<TaskState<T>> _state = std::make_shared<TaskState<T>>(TaskStateBase::Resume::ThroughStageQueue);
};

}  // namespace Detail

template <class T = void>
class CompletionSource : public Detail::CompletionSourceBase<T> {
public:
    void SetResult(T value) { this->ThrowIfCompleted(TrySetResult(std::move(value))); }
    bool TrySetResult(T value) { return this->_state->TrySetValue(std::move(value)); }
};

template <>
class CompletionSource<void> : public Detail::CompletionSourceBase<void> {
public:
    void SetResult() { ThrowIfCompleted(TrySetResult()); }
    bool TrySetResult() { return _state->TrySetValue(); }
};

}  // namespace Engine
