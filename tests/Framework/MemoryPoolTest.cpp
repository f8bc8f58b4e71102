/*
 * Checks the memory pool's reuse of objects, its counters, its error texts and its behavior under
 * several threads. The tests acquire and release small types that record or fail on purpose, then
 * compare a collection's six counters as one value. Collections and the strict switch are global,
 * so the fixture resets both before and after a test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Core/Exception.h"
#include "RovuzoVurozarur/Runtime/Core/MemoryPool/MemoryPool.h"

using namespace RovuzoVurozarur;

namespace PoolTest {

struct Record : IMemory {
    int value = 0;
    // Used by the threaded test to mark the holder, 0 meaning none. Clear does not reset it, so a
    // mark left behind shows up at the next acquire.
    std::atomic<int> owner{0};
    void Clear() override { value = 0; }
};

struct Hooked : MemoryObject {
    // Shared by all objects of the type and not reset by the fixture, so a test has to clear it
    // before use.
    static inline std::vector<std::string> events;
    void InitFromPool() override { events.push_back("init"); }
    void RecycleToPool() override { events.push_back("recycle"); }
    void Clear() override { events.push_back("clear"); }
};

struct FailingClear : IMemory {
    // Counts living objects, to tell one that was destroyed from one that was merely taken off the
    // books.
    static inline int alive = 0;
    FailingClear() { ++alive; }
    ~FailingClear() override { --alive; }
    void Clear() override { throw std::runtime_error("clear failed"); }
};

// Registered but not derived from IMemory, for the type check of strict mode.
struct NotMemory {
    virtual ~NotMemory() = default;
};
struct AbstractMemory : IMemory {
    virtual void Use() = 0;
};

ENGINE_REGISTER_CLASS(Record, IMemory);
ENGINE_REGISTER_CLASS(Hooked, MemoryObject);
ENGINE_REGISTER_CLASS(FailingClear, IMemory);
ENGINE_REGISTER_CLASS(NotMemory);
ENGINE_REGISTER_ABSTRACT(AbstractMemory, IMemory);

}  // namespace PoolTest

namespace {

class Pool : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // Strict mode starts switched off, so a test that needs it has to turn it on.
    static void Reset() {
        MemoryPool::ClearAll();
        MemoryPool::SetEnableStrictCheck(false);
    }

    struct Counters {
        int unused, using_, acquire, release, add, remove;
        bool operator==(const Counters&) const = default;
    };
    // A missing collection is reported as a failure here, because the zeros returned would
    // otherwise pass for a collection nobody has used.
    template <class T>
    static Counters CountersOf() {
        for (const MemoryPoolInfo& info : MemoryPool::GetAllMemoryPoolInfos())
            if (info.Type() == &Engine::TypeOf<T>())
                return {info.UnusedMemoryCount(),  info.UsingMemoryCount(), info.AcquireMemoryCount(),
                        info.ReleaseMemoryCount(), info.AddMemoryCount(),   info.RemoveMemoryCount()};
        ADD_FAILURE() << "no collection";
        return {};
    }

    // Turns the outcome into text, so a call that fails to throw shows up as a plain mismatch.
    // Exceptions not derived from Engine::Exception pass through.
    template <class Act>
    static std::string MessageOf(Act act) {
        try {
            act();
        } catch (const Engine::Exception& e) {
            return e.Message();
        }
        return "nothing thrown";
    }
};

using PoolTest::Record;

}  // namespace

TEST_F(Pool, AcquireReleaseAndReuseCountAsTheyGo) {
    Record* first = MemoryPool::Acquire<Record>();
    // One in use, one acquired, one added: the collection was empty, so the acquire had to create
    // the object.
    EXPECT_EQ(CountersOf<Record>(), (Counters{0, 1, 1, 0, 1, 0}));
    first->value = 7;
    MemoryPool::Release(first);
    EXPECT_EQ(CountersOf<Record>(), (Counters{1, 0, 1, 1, 1, 0}));
    // Reading through the pointer works because the collection still owns the released object.
    EXPECT_EQ(first->value, 0) << "cleared on release";
    Record* again = MemoryPool::Acquire<Record>();
    EXPECT_EQ(again, first);
    // The second acquire counts, but add stays at 1 since the free object was handed out.
    EXPECT_EQ(CountersOf<Record>(), (Counters{0, 1, 2, 1, 1, 0}));
    MemoryPool::Release(again);
}

TEST_F(Pool, AnObjectWhoseClearThrowsIsDroppedNotLeakedNorHandedOutAgain) {
    using PoolTest::FailingClear;
    FailingClear* broken = MemoryPool::Acquire<FailingClear>();
    EXPECT_THROW(MemoryPool::Release(broken), std::runtime_error);
    EXPECT_EQ(FailingClear::alive, 0);
    // The failed release is not counted as one: release stays 0 while the object leaves the in-use
    // count and is booked as removed.
    EXPECT_EQ(CountersOf<FailingClear>(), (Counters{0, 0, 1, 0, 1, 1}));
}

TEST_F(Pool, AddRemoveAndRemoveAll) {
    MemoryPool::Add<Record>(2);
    // Asking for more than there is removes what is there: of 5 requested, the 2 free objects go.
    MemoryPool::Remove<Record>(5);
    EXPECT_EQ(CountersOf<Record>(), (Counters{0, 0, 0, 0, 2, 2}));
    MemoryPool::Add(&Engine::TypeOf<Record>(), 3);
    MemoryPool::RemoveAll<Record>();
    // Both ways of adding reach the same collection, so 2 and 3 make 5 added and, after RemoveAll,
    // 5 removed.
    EXPECT_EQ(CountersOf<Record>(), (Counters{0, 0, 0, 0, 5, 5}));
}

TEST_F(Pool, AcquireByTypeSharesTheClassCollection) {
    IMemory* byType = MemoryPool::Acquire(&Engine::TypeOf<Record>());
    ASSERT_NE(dynamic_cast<Record*>(byType), nullptr);
    MemoryPool::Release(byType);
    // The acquire inside the comparison leaves the object in use, which is why it is released
    // again below.
    EXPECT_EQ(MemoryPool::Acquire<Record>(), byType);
    EXPECT_EQ(MemoryPool::Count(), 1);
    MemoryPool::Release(byType);
}

TEST_F(Pool, StrictModeRejectsASecondReleaseAndKeepsTheCounters) {
    MemoryPool::SetEnableStrictCheck(true);
    Record* record = MemoryPool::Acquire<Record>();
    MemoryPool::Release(record);
    Counters afterFirst = CountersOf<Record>();
    EXPECT_EQ(MessageOf([&] { MemoryPool::Release(record); }), "The memory has been released.");
    // The refused release must fail before it touches a counter; otherwise the in-use count could
    // fall below zero.
    EXPECT_EQ(CountersOf<Record>(), afterFirst);
}

TEST_F(Pool, TypeChecksAndTheirTexts) {
    // The type of this null selects the overload that takes a runtime type.
    const Engine::Type* none = nullptr;
    EXPECT_EQ(MessageOf([] { MemoryPool::Release(nullptr); }), "Memory is invalid.");
    EXPECT_EQ(MessageOf([] { MemoryPool::Dealloc(nullptr); }), "Memory is invalid.");
    EXPECT_EQ(MessageOf([&] { MemoryPool::Acquire(none); }), "MemoryType is invalid.");

    // From here on the same null type gives a slightly different text, "Memory type" in place of
    // "MemoryType", since strict mode checks it earlier and separately.
    MemoryPool::SetEnableStrictCheck(true);
    EXPECT_EQ(MessageOf([] { MemoryPool::Release(nullptr); }), "Memory is invalid.");
    EXPECT_EQ(MessageOf([&] { MemoryPool::Acquire(none); }), "Memory type is invalid.");
    EXPECT_EQ(MessageOf([] { MemoryPool::Add(&Engine::TypeOf<PoolTest::AbstractMemory>(), 1); }),
              "Memory type is not a non-abstract class type.");
    EXPECT_EQ(MessageOf([] { MemoryPool::Acquire(&Engine::TypeOf<PoolTest::NotMemory>()); }),
              "Memory type 'PoolTest.NotMemory' is invalid.");
}

TEST_F(Pool, AllocAndDeallocCallTheHooksInOrder) {
    using PoolTest::Hooked;
    Hooked::events.clear();
    Hooked* hooked = MemoryPool::Alloc<Hooked>();
    MemoryPool::Dealloc(hooked);
    EXPECT_EQ(MemoryPool::Alloc<Hooked>(), hooked);
    MemoryPool::Dealloc(hooked);
    // Two rounds on the same object: init on each Alloc, then recycle before clear on each
    // Dealloc, so RecycleToPool still sees the object's contents.
    EXPECT_EQ(Hooked::events, (std::vector<std::string>{"init", "recycle", "clear", "init", "recycle", "clear"}));
}

TEST_F(Pool, ClearAllDropsEveryCollection) {
    MemoryPool::Add<Record>(1);
    MemoryPool::ClearAll();
    EXPECT_EQ(MemoryPool::Count(), 0);
    EXPECT_TRUE(MemoryPool::GetAllMemoryPoolInfos().empty());
}

TEST_F(Pool, ConcurrentUsersNeverShareAnObject) {
    constexpr int kThreads = 8, kRounds = 20000;
    std::atomic<int> shared{0};
    std::vector<std::thread> threads;
    for (int t = 1; t <= kThreads; ++t)
        threads.emplace_back([t, &shared] {
            for (int i = 0; i < kRounds; ++i) {
                // A thread holds two objects at once, so at most 2 times 8, or 16, are in use at
                // any moment.
                Record* a = MemoryPool::Acquire<Record>();
                Record* b = MemoryPool::Acquire<Record>();
                // A mark other than 0 means two threads were given the same object.
                if (a->owner.exchange(t) != 0 || b->owner.exchange(t) != 0) shared.fetch_add(1);
                if (a->owner.exchange(0) != t || b->owner.exchange(0) != t) shared.fetch_add(1);
                MemoryPool::Release(b);
                MemoryPool::Release(a);
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(shared.load(), 0);
    Counters c = CountersOf<Record>();
    EXPECT_EQ(c.using_, 0);
    // Two acquires in each of 20000 rounds on 8 threads make 320000; a lost update would leave the
    // count short.
    EXPECT_EQ(c.acquire, 2 * kThreads * kRounds);
    EXPECT_EQ(c.release, 2 * kThreads * kRounds);
    // Nothing was removed, so the free objects must be exactly those created. The limit below
    // holds if a new one is made only when none is free.
    EXPECT_EQ(c.unused, c.add);
    EXPECT_LE(c.add, 2 * kThreads);
}
