#pragma once
// The owner side of cancellation: hands out tokens and cancels them, on
// request, when a linked token is cancelled, or after a time-out counted in
// the game's scaled time. Copies share one cancellation state.
//
//   auto timeout = CancellationTokenSource::CreateLinked({callerToken});
//   timeout.CancelAfter(10);
//   co_await Request(url, timeout.Token());
//
// Threads: every operation from any thread; the time-out itself is counted on
// the main thread's frame loop.
#include <initializer_list>
#include <memory>

#include "Engine/Tasks/CancellationToken.h"

namespace Engine {

class CancellationTokenSource {
public:
    CancellationTokenSource();
    // A source that is also cancelled as soon as any of `tokens` is (at once
    // when one already is). Cancelling it does not cancel them.
    static CancellationTokenSource CreateLinked(std::initializer_list<CancellationToken> tokens);

    CancellationToken Token() const;
    bool IsCancellationRequested() const;
    // Requests cancellation once and runs the registered callbacks on this
    // thread; later calls do nothing.
    void Cancel();
    // Cancels after `seconds` of scaled game time, counted from the next frame
    // at each Update, so the time-out stands still while the time scale is 0.
    // A new call replaces the pending time-out; a non-positive one cancels now.
    void CancelAfter(double seconds);

private:
    std::shared_ptr<Detail::CancellationState> _state;
};

}  // namespace Engine
