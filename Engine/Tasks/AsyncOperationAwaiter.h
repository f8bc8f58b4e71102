#pragma once
// `co_await operation` for an Engine::AsyncOperationPtr (scene loads, asset
// unloads, web requests): resume once the operation is done. An operation
// already done does not wait. Producers complete operations on the main
// thread, and the waiting task resumes right there; completion from another
// thread resumes it at the main thread's next Update.
#include <coroutine>
#include <utility>

#include "Engine/Loop/AsyncOperation.h"

namespace Engine {

class [[nodiscard]] AsyncOperationAwaiter {
public:
    // Throws ArgumentNullException for a null operation.
    explicit AsyncOperationAwaiter(AsyncOperationPtr operation);

    bool await_ready() const { return _operation->IsDone(); }
    void await_suspend(std::coroutine_handle<> waiting);
    void await_resume() const noexcept {}

private:
    AsyncOperationPtr _operation;
};

// Found by argument-dependent lookup for shared pointers to any operation kind.
inline AsyncOperationAwaiter operator co_await(AsyncOperationPtr operation) {
    return AsyncOperationAwaiter(std::move(operation));
}

}  // namespace Engine
