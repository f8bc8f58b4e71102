#pragma once
// The number of heap allocations the program has made so far, counted by the
// operator new that AllocationCounter.h defines in one of its translation
// units.
#include <atomic>

namespace AllocationCounter {
inline std::atomic<long> count{0};
inline long Now() { return count.load(std::memory_order_relaxed); }
}  // namespace AllocationCounter
