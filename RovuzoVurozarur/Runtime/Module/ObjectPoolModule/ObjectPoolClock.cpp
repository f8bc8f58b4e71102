/*
 * Answers the system time unless a replacement function is stored in the one slot both functions
 * share.
 */
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/ObjectPoolClock.h"

#include <utility>

namespace RovuzoVurozarur::ObjectPoolClock {
namespace {
std::function<TimePoint()>& TestClock() {
    // Built on first use, so callers need no initialisation order.
    static std::function<TimePoint()> now;
    return now;
}
}  // namespace

TimePoint UtcNow() {
    const auto& now = TestClock();
    return now ? now() : std::chrono::system_clock::now();
}

void SetUtcNowForTests(std::function<TimePoint()> now) { TestClock() = std::move(now); }

}  // namespace RovuzoVurozarur::ObjectPoolClock
