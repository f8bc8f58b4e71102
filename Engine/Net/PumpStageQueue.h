#pragma once
// Runs the stage queue as frames would, stage after stage, until a
// condition holds or a wall-clock bound has passed. For tools and
// benchmarks that wait for web requests without a frame loop; tests wait
// on frames instead. Main thread.
#include <functional>

namespace Engine {

// True when `done` held before `maxSeconds` had passed.
bool PumpStageQueueUntil(const std::function<bool()>& done, double maxSeconds);

}  // namespace Engine
