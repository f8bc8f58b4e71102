#pragma once
// ObjectPoolClock: the UTC clock behind the last-use times of pooled objects
// and the pools' expiry. It reads the system clock; tests put a clock of
// their own in its place.
//
// Main thread only, like the pools.
#include <chrono>
#include <functional>

namespace RovuzoVurozarur::ObjectPoolClock {

// A UTC instant with the system clock's resolution.
using TimePoint = std::chrono::system_clock::time_point;

TimePoint UtcNow();

// Tests only: UtcNow answers `now` from here on; an empty function brings
// back the system clock.
void SetUtcNowForTests(std::function<TimePoint()> now);

}  // namespace RovuzoVurozarur::ObjectPoolClock
