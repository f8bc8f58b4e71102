/*
 * Checks the queue that brings work from any thread to the main thread. Enqueue() either runs an
 * action at once or stores it, and TaskUpdate() runs the stored entries in order on the thread
 * that calls it. The first tests drain by hand; those on MainThreadQueueInFrames step engine
 * frames and check when the drain is hooked into the frame loop. Whether the SDK registry exists
 * matters to both the immediate run and the hook, so each test chooses when to create it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Core/Exception.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/MainThreadTask.h"
#include "SDKTestSupport.h"

using namespace DadodeZOZ::Core;
namespace MainThreadTask = DadodeZOZ::Core::SDKUtil::MainThreadTask;

class MainThreadQueue : public SDKTestSupport::SDKCoreTest {
protected:
    // The first access to the singleton creates it. The tests that call this late, or after a
    // first Enqueue(), depend on nothing else having created it before.
    static void CreateRegistry() { Singleton<SDK>::Instance(); }
    std::vector<std::string> ran;
};

TEST_F(MainThreadQueue, AnUnforcedActionOnTheMainThreadRunsAtOnceOnceTheRegistryExists) {
    CreateRegistry();
    // Three things together allow the immediate run: the main thread, an existing registry and
    // false for the force argument. If one is missing, the action is queued.
    MainThreadTask::Enqueue([&] { ran.push_back("now"); }, false);

    EXPECT_EQ(ran, std::vector<std::string>{"now"});
    EXPECT_EQ(MainThreadTask::PendingCount(), 0u);
}

TEST_F(MainThreadQueue, BeforeTheRegistryAndWhenForcedTheMainThreadQueuesToo) {
    MainThreadTask::Enqueue([&] { ran.push_back("before registry"); }, false);
    CreateRegistry();
    // Leaving out the second argument means forced, so even the main thread has to wait for the
    // drain here.
    MainThreadTask::Enqueue([&] { ran.push_back("forced"); });

    EXPECT_TRUE(ran.empty());
    MainThreadTask::TaskUpdate();
    EXPECT_EQ(ran, (std::vector<std::string>{"before registry", "forced"}));
}

TEST_F(MainThreadQueue, OneDrainRunsAWorkersEntriesInOrderAndLogsAThrowingOne) {
    CreateRegistry();
    std::thread([&] {
        // The unforced action is queued all the same, because this is not the main thread. The
        // join() before the drain makes sure that all three entries are in the queue when it
        // starts.
        MainThreadTask::Enqueue([&] { ran.push_back("A"); }, false);
        MainThreadTask::Enqueue([] { throw Engine::InvalidOperationException("B failed"); });
        MainThreadTask::Enqueue([&] { ran.push_back("C"); });
    }).join();

    MainThreadTask::TaskUpdate();

    EXPECT_EQ(ran, (std::vector<std::string>{"A", "C"}));
    // The exception ends only its own entry: its message is logged as an error, and C still runs
    // in the same drain.
    EXPECT_EQ(Errors(), std::vector<std::string>{"B failed"});
    EXPECT_EQ(MainThreadTask::PendingCount(), 0u);
}

TEST_F(MainThreadQueue, EntriesOfSeveralProducersKeepEachProducersOrder) {
    CreateRegistry();
    constexpr int kProducers = 4, kEach = 500;
    // Needs no lock: the producers merely queue the lambdas, and these touch the map later, during
    // the drain on the main thread.
    std::map<int, std::vector<int>> seen;
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back([&seen, p] {
            for (int i = 0; i < kEach; ++i) MainThreadTask::Enqueue([&seen, p, i] { seen[p].push_back(i); });
        });
    for (std::thread& producer : producers) producer.join();

    MainThreadTask::TaskUpdate();

    // Each producer must show 0 to 499 in order. How the 4 * 500 entries of different producers
    // mix is left open.
    std::vector<int> expected(kEach);
    for (int i = 0; i < kEach; ++i) expected[i] = i;
    for (int p = 0; p < kProducers; ++p) EXPECT_EQ(seen[p], expected) << "producer " << p;
}

TEST_F(MainThreadQueue, AnEntryQueuedDuringADrainRunsInTheNextDrain) {
    CreateRegistry();
    // The action queues itself again each time it runs. A drain therefore has to stop at the
    // entries it found at its start, or it would never end; after two drains it has run twice and
    // one entry is waiting.
    std::function<void()> again = [&] {
        ran.push_back("again");
        MainThreadTask::Enqueue(again);
    };
    MainThreadTask::Enqueue(again);

    MainThreadTask::TaskUpdate();
    EXPECT_EQ(ran.size(), 1u);
    MainThreadTask::TaskUpdate();
    EXPECT_EQ(ran.size(), 2u);
    EXPECT_EQ(MainThreadTask::PendingCount(), 1u);
}

TEST_F(MainThreadQueue, AnEntryCanWaitForAWorkerThatQueuesWork) {
    CreateRegistry();
    std::atomic<bool> workerPosted = false;
    // The entry blocks the drain until a worker has queued something. If the drain held the
    // queue's lock while running entries, the worker could never get it and both threads would
    // hang.
    MainThreadTask::Enqueue([&] {
        std::thread([&] {
            MainThreadTask::Enqueue([&] { ran.push_back("from worker"); });
            workerPosted = true;
        }).join();
    });

    MainThreadTask::TaskUpdate();
    EXPECT_TRUE(workerPosted);
    MainThreadTask::TaskUpdate();
    EXPECT_EQ(ran, std::vector<std::string>{"from worker"});
}

TEST_F(MainThreadQueue, EnqueueAsyncReportsTheOutcomeThroughItsTaskOnly) {
    CreateRegistry();
    Engine::Task<bool> succeeded = MainThreadTask::EnqueueAsync([&] { ran.push_back("async"); });
    Engine::Task<bool> failed =
        MainThreadTask::EnqueueAsync([] { throw Engine::InvalidOperationException("async failed"); });
    // EnqueueAsync() queues even on the main thread with the registry in place, so the task is
    // still open before the drain.
    EXPECT_FALSE(succeeded.IsCompleted());

    MainThreadTask::TaskUpdate();

    EXPECT_TRUE(succeeded.Result());
    ASSERT_TRUE(failed.IsFaulted());
    // The exception is kept in the task and thrown to whoever asks for the result. Unlike a plain
    // entry, it leaves no error in the log.
    EXPECT_THROW(failed.Result(), Engine::InvalidOperationException);
    EXPECT_TRUE(Errors().empty());
}

namespace MainThreadTaskTest {

// The coroutine keeps a reference to the vector across its yield, so the vector has to outlive the
// last step. co_yield nullptr hands control back until a later frame.
Engine::Routine TwoSteps(std::vector<std::string>& ran) {
    ran.push_back("routine step 1");
    co_yield nullptr;
    ran.push_back("routine step 2");
}

}  // namespace MainThreadTaskTest

class MainThreadQueueInFrames : public MainThreadQueue {
protected:
    static void Frames(int count) {
        for (int i = 0; i < count; ++i) Engine::Application::StepFrame(0.02f);
    }
};

TEST_F(MainThreadQueueInFrames, TheLoadTimeHookDrainsTheQueueEveryFrame) {
    MainThreadTask::Run();
    std::thread([&] { MainThreadTask::Enqueue([&] { ran.push_back("first"); }); }).join();

    // The first entry is given two frames after Run(). Once the drain is going, a single frame has
    // to be enough, as the second entry shows.
    Frames(2);
    EXPECT_EQ(ran, std::vector<std::string>{"first"});

    std::thread([&] { MainThreadTask::Enqueue([&] { ran.push_back("second"); }); }).join();
    Frames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
}

TEST_F(MainThreadQueueInFrames, OnlyTheMainThreadOnceTheRegistryExistsHooksTheDrainByEnqueueing) {
    // An Enqueue() before the registry exists stores the action but does not hook the drain, so
    // four frames pass without running it. A worker's Enqueue() does not hook it either, even with
    // the registry there.
    MainThreadTask::Enqueue([&] { ran.push_back("before registry"); }, false);
    Frames(4);
    EXPECT_TRUE(ran.empty());

    CreateRegistry();
    std::thread([&] { MainThreadTask::Enqueue([&] { ran.push_back("from worker"); }); }).join();
    Frames(4);
    EXPECT_TRUE(ran.empty());

    // This call from the main thread hooks the drain, and the two older entries then run ahead of
    // the new one in the order they were queued.
    MainThreadTask::Enqueue([&] { ran.push_back("from main"); });
    Frames(2);
    EXPECT_EQ(ran, (std::vector<std::string>{"before registry", "from worker", "from main"}));
}

TEST_F(MainThreadQueueInFrames, AQueuedRoutineStartsInTheDrainAndGoesOnInLaterFrames) {
    MainThreadTask::Run();
    // Lets the hooked drain get going first, so that the single frames below show exactly which
    // frame runs which step.
    Frames(2);
    std::thread([&] { MainThreadTask::Enqueue(MainThreadTaskTest::TwoSteps(ran)); }).join();

    Frames(1);
    EXPECT_EQ(ran, std::vector<std::string>{"routine step 1"});
    Frames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"routine step 1", "routine step 2"}));
}
