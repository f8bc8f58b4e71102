#pragma once
// The shared state behind a CancellationTokenSource and its tokens.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Engine/Tasks/CancellationToken.h"
#include "Engine/Tasks/Detail/FrameTimer.h"

namespace Engine::Detail {

class CancellationState : public std::enable_shared_from_this<CancellationState> {
public:
    bool IsCancellationRequested() const { return _canceled.load(std::memory_order_acquire); }
    void Cancel();
    // Answers the id to unregister with, or 0 when the callback already ran
    // because cancellation had been requested.
    std::uint64_t Register(std::function<void()> callback);
    // Waits while the callback runs on another thread.
    void Unregister(std::uint64_t id);
    void CancelAfter(double seconds);
    // Keeps this state's registrations on the tokens it is linked to.
    void KeepLink(CancellationRegistration link) { _links.push_back(std::move(link)); }

private:
    static void RunCallback(const std::function<void()>& callback);
    void ScheduleTimerTick(int generation, FrameTimer timer);

    std::atomic<bool> _canceled{false};
    std::mutex _mutex;
    std::condition_variable _callbackDone;
    std::map<std::uint64_t, std::function<void()>> _callbacks;  // ordered by registration
    std::uint64_t _nextId = 1;
    std::uint64_t _runningId = 0;
    std::thread::id _runningThread;
    std::atomic<int> _timerGeneration{0};
    std::vector<CancellationRegistration> _links;  // filled before the state is shared
};

}  // namespace Engine::Detail
