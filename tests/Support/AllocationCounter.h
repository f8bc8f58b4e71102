#pragma once
// Counts heap allocations of the whole program by replacing the
// global operator new. Include in exactly one translation unit per program.
// Other translation units read the count through AllocationCount.h.
#include <cstdlib>
#include <new>

#include "tests/Support/AllocationCount.h"

// Out of line, so the compiler does not pair the inlined malloc and free
// against the operators they replace.
[[gnu::noinline]] void* operator new(std::size_t size) {
    AllocationCounter::count.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) { return operator new(size); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
