// The per-thread cache of collections behind Acquire and Release: ClearAll
// makes it stale on every thread, classes never share a slot's collection,
// and threads that acquire and release while ClearAll runs neither share an
// object nor lose one.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <typeinfo>
#include <utility>
#include <vector>

#include "RovuzoVurozarur/Runtime/Core/MemoryPool/MemoryPool.h"

using namespace RovuzoVurozarur;

namespace PoolCacheTest {

struct Tracked : IMemory {
    // Constructed minus destroyed objects, over all threads. Zero after ClearAll shows that
    // nothing leaked.
    static inline std::atomic<int> alive{0};
    // Zero while nobody holds the object, otherwise the number of the holding thread, which starts
    // at 1. Clear leaves it alone, so a forgotten mark would be noticed.
    std::atomic<int> owner{0};
    Tracked() { alive.fetch_add(1); }
    ~Tracked() override { alive.fetch_sub(1); }
    void Clear() override {}
};
ENGINE_REGISTER_CLASS(Tracked, IMemory);  // created by type, too

// More classes than the cache has slots, so that some share one.
template <int N>
struct Numbered : IMemory {
    void Clear() override {}
};

// The counters of one collection, comparable in one step. The trailing underscore is there because
// using is a keyword.
struct Counts {
    int unused, using_, acquire, release, add;
    bool operator==(const Counts&) const = default;
};

// Searches the pool's list for the collection of T. Without one the result is -1 throughout, which
// equals no count expected in these tests.
template <class T>
Counts CountsOf() {
    for (const MemoryPoolInfo& info : MemoryPool::GetAllMemoryPoolInfos())
        if (info.Type() == &Engine::TypeOf<T>())
            return {info.UnusedMemoryCount(), info.UsingMemoryCount(), info.AcquireMemoryCount(),
                    info.ReleaseMemoryCount(), info.AddMemoryCount()};
    return {-1, -1, -1, -1, -1};
}

class PoolCache : public ::testing::Test {
protected:
    // The pool is global, so it is emptied on both sides of a test to keep foreign collections out
    // of Count.
    void SetUp() override { MemoryPool::ClearAll(); }
    void TearDown() override { MemoryPool::ClearAll(); }
};

}  // namespace PoolCacheTest

using namespace PoolCacheTest;

TEST_F(PoolCache, ClearAllDropsTheCachedCollectionOnEveryThread) {
    auto cycle = [] { MemoryPool::Release(MemoryPool::Acquire<Tracked>()); };
    cycle();
    std::thread(cycle).join();
    MemoryPool::ClearAll();
    EXPECT_EQ(Tracked::alive.load(), 0) << "the free object died with its collection";

    cycle();
    EXPECT_EQ(MemoryPool::Count(), 1) << "the next use enters a new collection";
    // One free, none in use, and one acquire, release and add: the two cycles before ClearAll left
    // no trace.
    EXPECT_EQ(CountsOf<Tracked>(), (Counts{1, 0, 1, 1, 1})) << "with counters of its own";
    std::thread([] {
        Tracked* reused = MemoryPool::Acquire<Tracked>();
        // This thread gets the object freed by the main thread: acquire rises to 2 while add stays
        // at 1.
        EXPECT_EQ(CountsOf<Tracked>(), (Counts{0, 1, 2, 1, 1}));
        MemoryPool::Release(reused);
    }).join();
}

TEST_F(PoolCache, EachClassGetsItsOwnObjectsWhenClassesShareASlot) {
    auto check = []<int... N>(std::integer_sequence<int, N...>) {
        // A braced list is evaluated left to right, so the object of class N lands at index N,
        // which the typeid check relies on.
        std::vector<IMemory*> first{MemoryPool::Acquire<Numbered<N>>()...};
        for (IMemory* memory : first) MemoryPool::Release(memory);
        std::vector<IMemory*> again{MemoryPool::Acquire<Numbered<N>>()...};
        // Each class has exactly one free object now, so the same pointers must return in the same
        // order.
        EXPECT_EQ(again, first);
        EXPECT_TRUE((... && (typeid(*again[N]) == typeid(Numbered<N>))));
        EXPECT_TRUE((... && (CountsOf<Numbered<N>>() == Counts{0, 1, 2, 1, 1})));
        for (IMemory* memory : again) MemoryPool::Release(memory);
    };
    check(std::make_integer_sequence<int, 40>());
    EXPECT_EQ(MemoryPool::Count(), 40);
}

TEST_F(PoolCache, AcquireAndReleaseAcrossClearAllNeitherShareNorLoseObjects) {
    constexpr int kThreads = 6, kRounds = 20000;
    std::atomic<int> shared{0}, running{kThreads};
    std::vector<std::thread> threads;
    for (int t = 1; t <= kThreads; ++t)
        threads.emplace_back([t, &shared, &running] {
            for (int i = 0; i < kRounds; ++i) {
                Tracked* a = MemoryPool::Acquire<Tracked>();
                auto* b = static_cast<Tracked*>(MemoryPool::Acquire(&Engine::TypeOf<Tracked>()));
                // The exchange returns the earlier mark; anything but 0 means another holder has
                // the object at this moment.
                if (a->owner.exchange(t) != 0 || b->owner.exchange(t) != 0) shared.fetch_add(1);
                // The mark goes back to 0 before the release, because another thread may acquire
                // the object right after it.
                if (a->owner.exchange(0) != t || b->owner.exchange(0) != t) shared.fetch_add(1);
                MemoryPool::Release(b);
                MemoryPool::Release(a);
            }
            running.fetch_sub(1);
        });
    int clears = 0;
    while (running.load() > 0) {
        MemoryPool::ClearAll();
        ++clears;
        std::this_thread::yield();
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(shared.load(), 0);
    EXPECT_GT(clears, 0);
    // The threads are joined, so no object is in use and this drops the last free ones.
    MemoryPool::ClearAll();
    EXPECT_EQ(Tracked::alive.load(), 0) << "every object released into a dropped collection died with it";
}
