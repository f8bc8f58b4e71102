// The pieces every stand-in shares: scripted outcomes, the call log and the
// delivery thread.
#include <atomic>

#include "Engine/Loop/StageQueue.h"
#include "Vendors/Common/CallLog.h"
#include "Vendors/Common/Dispatcher.h"
#include "Vendors/Common/Script.h"
#include "tests/Vendors/VendorTestSupport.h"

namespace {

using namespace VendorTests;
using Vendors::Delivery;
using Vendors::Outcome;

// Take looks for a queued outcome first, then the standing one, and falls back on the delay and
// thread its caller passes.
TEST(VendorScript, QueuedOutcomesComeFirstThenTheStandingOneThenTheDefault) {
    Vendors::Script script;
    script.Queue("Op", Outcome::Fail(5, "declined"));
    script.Queue("Op", Outcome::NoAnswer());
    script.Set("Op", Outcome::Answer().After(7ms).On(Delivery::SdkThread));

    // The scripted failure names neither delay nor thread, so both come from the arguments of
    // Take.
    const auto first = script.Take("Op", 100ms, Delivery::MainThread);
    ASSERT_TRUE(first.failure);
    EXPECT_EQ(first.failure->code, 5);
    EXPECT_EQ(first.failure->message, "declined");
    EXPECT_EQ(first.delay, 100ms);
    EXPECT_EQ(first.delivery, Delivery::MainThread);
    EXPECT_TRUE(script.Take("Op", 100ms, Delivery::MainThread).silent);
    // Taken twice to show that a standing outcome, unlike a queued one, is not used up.
    for (int i = 0; i < 2; ++i) {
        const auto standing = script.Take("Op", 100ms, Delivery::MainThread);
        EXPECT_FALSE(standing.failure);
        EXPECT_EQ(standing.delay, 7ms);
        EXPECT_EQ(standing.delivery, Delivery::SdkThread);
    }
    const auto other = script.Take("Other", 100ms, Delivery::MainThread);
    EXPECT_FALSE(other.failure || other.silent);
    EXPECT_EQ(other.delay, 100ms);
}

TEST(VendorScript, AGlobalDelayReplacesTheDefaultsButNotAScriptedDelay) {
    Vendors::Script script;
    script.SetDelay(0ms);
    script.Queue("Op", Outcome::Answer().After(30ms));
    EXPECT_EQ(script.Take("Op", 500ms, Delivery::SdkThread).delay, 30ms);
    // The queue is empty by now, so the global 0 ms stands in for the 500 ms asked for. A delay of
    // zero is thus a real setting; only nullopt removes it.
    EXPECT_EQ(script.Take("Op", 500ms, Delivery::SdkThread).delay, 0ms);
    script.SetDelay(std::nullopt);
    EXPECT_EQ(script.Take("Op", 500ms, Delivery::SdkThread).delay, 500ms);
}

TEST(VendorCallLog, RecordsOperationArgumentsAndTheCallingThread) {
    Vendors::CallLog log;
    log.Record("Start");
    // Joined at once, so the log is read only after the other thread has finished writing. The
    // main thread is still alive, so the two ids can't be equal.
    std::thread([&] { log.Record("Send", {{"name", "level_up"}}); }).join();

    ASSERT_EQ(log.Calls().size(), 2u);
    EXPECT_EQ(log.Calls()[0].thread, std::this_thread::get_id());
    EXPECT_NE(log.Calls()[1].thread, std::this_thread::get_id());
    EXPECT_EQ(log.Count("Send"), 1u);
    EXPECT_EQ(log.Calls("Send")[0].Argument("name"), "level_up");
    EXPECT_FALSE(log.Calls("Send")[0].HasArgument("other"));
    // A missing argument reads as an empty string, so only HasArgument tells it from one recorded
    // empty.
    EXPECT_EQ(log.Calls("Send")[0].Argument("other"), "");
}

class VendorDispatcher : public EngineFixture {};

TEST_F(VendorDispatcher, MainThreadAnswersRunAtALaterFrameNeverInsideTheCall) {
    Vendors::Dispatcher dispatcher("test");
    std::atomic<int> ran{0};
    std::thread::id where;
    dispatcher.Deliver(0ms, Delivery::MainThread, [&] {
        where = std::this_thread::get_id();
        ++ran;
    });
    // Even with no delay the answer waits for a frame, so a caller can finish its own work before
    // the callback runs.
    EXPECT_EQ(ran, 0);
    ASSERT_TRUE(frames.Until("the answer", [&] { return ran == 1; }));
    EXPECT_EQ(where, std::this_thread::get_id());
}

TEST_F(VendorDispatcher, SdkThreadAnswersRunOnTheWorkerAfterTheirDelayInOrder) {
    Vendors::Dispatcher dispatcher("test");
    std::mutex mutex;
    std::vector<int> order;
    std::thread::id where;
    const auto asked = Engine::RealTime::Now();
    Engine::RealTime::Clock::duration waited{};
    // All five share one delay, so only the order of the Deliver calls can decide the order in
    // which they run.
    for (int i = 0; i < 5; ++i)
        dispatcher.Deliver(40ms, Delivery::SdkThread, [&, i] {
            // The worker writes order, where and waited while the test thread polls, so both sides
            // take the lock.
            std::lock_guard lock(mutex);
            order.push_back(i);
            where = std::this_thread::get_id();
            waited = Engine::RealTime::Now() - asked;
        });
    // The fifth answer holds the lock until its last write. Once the size is seen as 5, the worker
    // is done with these variables, and the checks below can read them without locking.
    ASSERT_TRUE(frames.Until("the five answers", [&] {
        std::lock_guard lock(mutex);
        return order.size() == 5;
    }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(where, dispatcher.WorkerId());
    EXPECT_NE(where, std::this_thread::get_id());
    EXPECT_GE(waited, 40ms);
}

// On the tests' clock an answer is neither early nor late: the frame that
// reaches its delay returns once the worker ran it, and a main-thread answer
// runs at that frame's Update.
TEST_F(VendorDispatcher, AnAnswerRunsInTheFrameThatReachesItsDelay) {
    Vendors::Dispatcher dispatcher("test");
    std::atomic<int> ran{0};
    dispatcher.Deliver(40ms, Delivery::SdkThread, [&] { ++ran; });
    dispatcher.Deliver(40ms, Delivery::MainThread, [&] { ++ran; });
    // 30 ms falls short of the 40 ms delay; the next step brings the clock to 50 ms. Both answers
    // must then have run before StepFrame returns, the worker's included, which is why no waiting
    // loop is needed.
    Engine::Application::StepFrame(0.03f);
    EXPECT_EQ(ran, 0);
    Engine::Application::StepFrame(0.02f);
    EXPECT_EQ(ran, 2);
}

TEST_F(VendorDispatcher, DroppedAnswersNeverRunEvenWhenAlreadyPosted) {
    Vendors::Dispatcher dispatcher("test");
    std::atomic<int> ran{0};
    dispatcher.Deliver(0ms, Delivery::MainThread, [&] { ++ran; });  // posted already
    dispatcher.Deliver(20ms, Delivery::SdkThread, [&] { ++ran; });
    // Drop has to reach both kinds: the main-thread answer that is already posted and the one
    // still waiting out its 20 ms.
    dispatcher.Drop();
    // 80 ms is well past the longer delay, so an answer that survived the drop would have run by
    // now.
    frames.For(0.08);
    EXPECT_EQ(ran, 0);
    // Dropping clears what is pending but does not shut the dispatcher down.
    dispatcher.Deliver(0ms, Delivery::MainThread, [&] { ++ran; });
    EXPECT_TRUE(frames.Until("the answer", [&] { return ran == 1; }));
}

TEST_F(VendorDispatcher, AnEscapingExceptionIsLoggedAndTheNextAnswerRuns) {
    Vendors::Dispatcher dispatcher("test");
    std::atomic<bool> next{false};
    // An exception leaving a std::thread's function ends the whole process, so the dispatcher has
    // to catch it around each answer. The second answer, queued on the same worker, shows that the
    // thread lives on.
    dispatcher.Deliver(0ms, Delivery::SdkThread, [] { throw std::runtime_error("boom"); });
    dispatcher.Deliver(0ms, Delivery::SdkThread, [&] { next = true; });
    EXPECT_TRUE(frames.Until("the next answer", [&] { return next.load(); }));
}

}  // namespace
