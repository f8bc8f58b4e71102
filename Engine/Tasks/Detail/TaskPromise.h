#pragma once
// The coroutine promise of Engine::Task<T> (see Task.h). The body starts at
// once; when it ends the frame frees itself first and only then publishes the
// outcome, so continuations never run on top of a finished frame.
#include <coroutine>
#include <exception>
#include <memory>
#include <utility>

#include "Engine/Tasks/Detail/TaskState.h"
#include "Engine/Tasks/Task.h"

namespace Engine::Detail {

template <class T>
class TaskPromiseBase {
public:
    Task<T> get_return_object() { return TaskAccess::Make(_state); }
    std::suspend_never initial_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { _error = std::current_exception(); }

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        template <class Promise>
        void await_suspend(std::coroutine_handle<Promise> finished) noexcept {
            TaskPromiseBase& promise = finished.promise();
            auto state = std::move(promise._state);
            auto error = std::move(promise._error);
            finished.destroy();  // `this` lived in the frame: touch nothing of it from here on
            state->Publish(std::move(error));
        }
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }

protected:
    std::shared_ptr<TaskState<T>> _state = std::make_shared<TaskState<T>>();
    std::exception_ptr _error;
};

template <class T>
class TaskPromise : public TaskPromiseBase<T> {
public:
    void return_value(T value) { this->_state->StoreValue(std::move(value)); }
};

template <>
class TaskPromise<void> : public TaskPromiseBase<void> {
public:
    void return_void() noexcept {}
};

}  // namespace Engine::Detail
