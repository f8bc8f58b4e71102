#pragma once
// `co_await WaitUntil(predicate)`: resume at the Update stage of the first
// frame in which `predicate` answers true. It is asked at once (a true answer
// does not wait), then once per Update on the main thread. An exception from
// the predicate ends the wait and is rethrown to the awaiter.
// With a cancelled token the wait ends with OperationCanceledException: at
// once when already cancelled, otherwise at the next Update.
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

#include "Engine/Tasks/CancellationToken.h"

namespace Engine {

class [[nodiscard]] WaitUntilAwaiter {
public:
    // Throws ArgumentNullException for an empty predicate.
    WaitUntilAwaiter(std::function<bool()> predicate, CancellationToken token);

    bool await_ready();
    void await_suspend(std::coroutine_handle<> waiting);
    void await_resume() const;

private:
    // True when the wait is over: satisfied, failed or cancelled.
    bool Done();
    void Schedule();

    std::function<bool()> _predicate;
    CancellationToken _token;
    std::exception_ptr _error;
    std::coroutine_handle<> _waiting;
};

inline WaitUntilAwaiter WaitUntil(std::function<bool()> predicate, CancellationToken token = {}) {
    return {std::move(predicate), std::move(token)};
}

}  // namespace Engine
