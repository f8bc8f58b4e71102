#pragma once
// A read-only view of a cancellation request, handed to work that should stop
// early: frame awaitables (NextFrame, Delay, WaitUntil) end with
// OperationCanceledException once their token is cancelled, and long-running
// work polls it or registers a callback. Made by a CancellationTokenSource;
// a default-constructed token is never cancelled.
//
// Threads: any operation from any thread. Registered callbacks run on the
// thread that cancels (or at once on the registering thread when the token is
// already cancelled).
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace Engine {

namespace Detail {
class CancellationState;
}

// Keeps a callback registered on a token; destroying it (or Dispose)
// unregisters. Once Dispose returns the callback is not running and never
// will, unless it is the very callback that is disposing itself.
class [[nodiscard]] CancellationRegistration {
public:
    CancellationRegistration() = default;
    ~CancellationRegistration() { Dispose(); }
    CancellationRegistration(CancellationRegistration&& other) noexcept;
    CancellationRegistration& operator=(CancellationRegistration&& other) noexcept;
    CancellationRegistration(const CancellationRegistration&) = delete;
    CancellationRegistration& operator=(const CancellationRegistration&) = delete;

    void Dispose();

private:
    friend class CancellationToken;
    CancellationRegistration(std::weak_ptr<Detail::CancellationState> state, std::uint64_t id)
        : _state(std::move(state)), _id(id) {}

    std::weak_ptr<Detail::CancellationState> _state;
    std::uint64_t _id = 0;
};

class CancellationToken {
public:
    CancellationToken() = default;  // never cancelled
    static CancellationToken None() { return {}; }

    bool IsCancellationRequested() const;
    // False for a token no source stands behind.
    bool CanBeCanceled() const { return _state != nullptr; }
    // Throws OperationCanceledException once cancellation was requested.
    void ThrowIfCancellationRequested() const;

    // Calls `callback` once when cancellation is requested: on the cancelling
    // thread, in registration order; at once when it already was. An
    // exception from a callback is logged and the others still run.
    CancellationRegistration Register(std::function<void()> callback) const;

private:
    friend class CancellationTokenSource;
    explicit CancellationToken(std::shared_ptr<Detail::CancellationState> state) : _state(std::move(state)) {}

    std::shared_ptr<Detail::CancellationState> _state;
};

}  // namespace Engine
