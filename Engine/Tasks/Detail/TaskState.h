#pragma once
// The shared outcome behind a Task<T>: status, value or exception, and the
// continuations waiting for it. The running coroutine (or a CompletionSource)
// and every copy of the Task share it, so a task dropped by its callers still
// has somewhere to put its result, and a coroutine frame never needs to
// outlive its own body.
//
// Completion may happen on any thread and happens once. Continuations run at
// once on the completing thread when that is the main thread, otherwise (and
// always for states made for a CompletionSource) they are posted to the main
// thread's next Update.
#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "Engine/Tasks/TaskStatus.h"

namespace Engine::Detail {

class TaskStateBase {
public:
    enum class Resume { InlineOnMainThread, ThroughStageQueue };

    explicit TaskStateBase(Resume resume = Resume::InlineOnMainThread) : _resume(resume) {}
    // A fault nobody awaited, queried or continued is logged here: a failure
    // is never lost, even when every caller dropped the task.
    ~TaskStateBase();
    TaskStateBase(const TaskStateBase&) = delete;
    TaskStateBase& operator=(const TaskStateBase&) = delete;

    TaskStatus Status() const { return _status.load(std::memory_order_acquire); }
    bool IsCompleted() const { return Status() != TaskStatus::Pending; }
    // Null unless faulted or canceled. Read only once completed.
    const std::exception_ptr& Error() const { return _error; }
    void MarkObserved() { _observed.store(true, std::memory_order_relaxed); }
    // Throws InvalidOperationException while pending, the stored exception
    // when faulted or canceled.
    void ThrowIfNotSucceeded() const;

    // Registers `continuation` and answers true, or answers false and leaves
    // it untouched when the state has already completed.
    bool AddContinuation(std::function<void()>&& continuation);
    // Runs `continuation` once completed: registered now, or dispatched at once.
    void OnCompleted(std::function<void()> continuation);

    // Completes with `error` (null for success) after the value, if any, was
    // stored. False when already completed.
    bool Publish(std::exception_ptr error) {
        return TryComplete(std::move(error), [] {});
    }

protected:
    // Completes once: `store` writes the value under the lock, then the
    // waiting continuations are dispatched outside it.
    template <class Store>
    bool TryComplete(std::exception_ptr error, Store&& store) {
        const TaskStatus outcome = error ? Classify(error) : TaskStatus::Succeeded;
        std::vector<std::function<void()>> continuations;
        {
            std::lock_guard lock(_mutex);
            if (_status.load(std::memory_order_relaxed) != TaskStatus::Pending) return false;
            store();
            _error = std::move(error);
            continuations.swap(_continuations);
            _status.store(outcome, std::memory_order_release);
        }
        for (auto& continuation : continuations) Dispatch(std::move(continuation));
        return true;
    }

private:
    static TaskStatus Classify(const std::exception_ptr& error);
    void Dispatch(std::function<void()> continuation) const;

    const Resume _resume;
    std::atomic<TaskStatus> _status{TaskStatus::Pending};
    std::atomic<bool> _observed{false};
    std::exception_ptr _error;
    std::mutex _mutex;
    std::vector<std::function<void()>> _continuations;
};

template <class T>
class TaskState : public TaskStateBase {
public:
    using TaskStateBase::TaskStateBase;

    // The coroutine's own path: it alone writes, before Publish.
    void StoreValue(T value) { _value.emplace(std::move(value)); }
    bool TrySetValue(T value) {
        return TryComplete(nullptr, [&] { _value.emplace(std::move(value)); });
    }
    bool TrySetException(std::exception_ptr error) {
        return TryComplete(std::move(error), [] {});
    }

    // Only once succeeded.
    const T& Value() const { return *_value; }
    T TakeValue() { return std::move(*_value); }

private:
    std::optional<T> _value;
};

template <>
class TaskState<void> : public TaskStateBase {
public:
    using TaskStateBase::TaskStateBase;

    bool TrySetValue() {
        return TryComplete(nullptr, [] {});
    }
    bool TrySetException(std::exception_ptr error) {
        return TryComplete(std::move(error), [] {});
    }
};

// Writes a failure nobody will await to the engine console.
void LogDetachedFailure(const std::exception_ptr& error);

}  // namespace Engine::Detail
