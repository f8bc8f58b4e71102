#pragma once
// Steps the application's frames until a condition holds, on the frame clock
// alone: no wall-clock bound, a limit on frames. Each frame runs every stage
// (Engine::Application::StepFrame) and then yields the processor once, so
// the network thread and a local server get to run between frames.
//
// The frames are of `deltaSeconds` game time, 0 by default: the game clock
// then stands still, and no time-out of the code under test runs out while a
// real transfer on loopback is under way.
#include <functional>
#include <thread>

#include "Engine/App/Application.h"

namespace TestSupport {

inline constexpr int FrameLimit = 2'000'000;

// True once `done` held; false when `maxFrames` frames passed first.
inline bool StepFramesUntil(const std::function<bool()>& done, float deltaSeconds = 0.0f, int maxFrames = FrameLimit) {
    for (int frame = 0; frame < maxFrames; ++frame) {
        if (done()) return true;
        Engine::Application::StepFrame(deltaSeconds);
        std::this_thread::yield();
    }
    return done();
}

}  // namespace TestSupport
