// The program's counting operator new, which the benchmarks that count
// allocations read through tests/Support/AllocationCount.h.
#include "tests/Support/AllocationCounter.h"
