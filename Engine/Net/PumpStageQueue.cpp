/*
 * Polls in a loop: one pass over the stages in order, then the condition, then the deadline, with
 * a 1 ms sleep between passes.
 */
#include "Engine/Net/PumpStageQueue.h"

#include <chrono>
#include <thread>

#include "Engine/Loop/FrameStage.h"
#include "Engine/Loop/StageQueue.h"

namespace Engine {

bool PumpStageQueueUntil(const std::function<bool()>& done, double maxSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration<double>(maxSeconds);
    for (;;) {
        for (int stage = 0; stage < FrameStageCount; ++stage) StageQueue::RunPending(static_cast<FrameStage>(stage));
        // Tested after the pass, so even a maxSeconds of 0 runs each stage once.
        if (done()) return true;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace Engine
