/*
 * Follows a task through its life: the eager start inside the call, the suspension until a frame
 * resumes it, and the end as a value, a fault or a cancellation. Coroutines at the top produce
 * these endings, and others await them to show what an awaiter sees. StepFrame drives whatever is
 * suspended, so checks placed before and after it separate the work done in the call from the work
 * done on resuming. The last tests cover tasks whose handle is gone, which must still run to their
 * end and report a fault.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Engine/Console/Console.h"
#include "Engine/Core/Exception.h"
#include "Engine/Tasks/Forget.h"
#include "Engine/Tasks/NextFrame.h"
#include "Engine/Tasks/Task.h"
#include "TaskFrameFixture.h"

using namespace Engine;

namespace {

// The log is reached through a pointer while the task is suspended, so the caller's vector has to
// outlive the task.
Task<int> StepsThenAnswers(std::vector<std::string>* log, int answer) {
    log->push_back("before");
    co_await NextFrame();
    log->push_back("after");
    co_return answer;
}

Task<int> AnswersAtOnce(int answer) { co_return answer; }

Task<> FailsAfterAFrame(std::string message) {
    co_await NextFrame();
    throw std::runtime_error(message);
}

Task<> CanceledAfterAFrame() {
    co_await NextFrame();
    throw OperationCanceledException();
}

// The frame is noted straight after the inner task delivers its value, which shows whether a frame
// was lost between the two.
Task<int> AddsOne(Task<int> inner, int* frameSeen) {
    int value = co_await inner;
    *frameSeen = Time::FrameCount();
    co_return value + 1;
}

Task<std::string> CatchesFrom(Task<> inner) {
    try {
        co_await inner;
    } catch (const OperationCanceledException&) {
        co_return "canceled";
    } catch (const std::runtime_error& e) {
        co_return std::string("fault: ") + e.what();
    }
    // Reached when the inner task ended normally; the two handlers above return on their own.
    co_return "ok";
}

// Holds a resource across waits so a dropped task shows whether its frame ends properly.
Task<> HoldsUntilFrames(std::shared_ptr<int> held, int frames) {
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    // Runs after the last wait, so a count of 1 proves that the body got to its end.
    ++*held;
}

}  // namespace

using TaskCore = TaskFrameTest;

TEST_F(TaskCore, RunsEagerlyUpToItsFirstWaitInsideTheCall) {
    std::vector<std::string> log;
    Task<int> task = StepsThenAnswers(&log, 7);

    EXPECT_EQ(log, std::vector<std::string>{"before"});
    EXPECT_FALSE(task.IsCompleted());
    // Asking for the result too early throws instead of blocking; the frame that would complete
    // the task runs on this same thread.
    EXPECT_THROW((void)task.Result(), InvalidOperationException);

    StepFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"before", "after"}));
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(task.Result(), 7);
}

TEST_F(TaskCore, BodyWithoutWaitsHasCompletedWhenTheCallReturns) {
    Task<int> task = AnswersAtOnce(3);
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(task.Result(), 3);
    EXPECT_EQ(Task<int>::FromResult(4).Result(), 4);
    EXPECT_TRUE(Task<>::Completed().IsCompletedSuccessfully());
}

TEST_F(TaskCore, AwaitingTaskResumesInTheSameFrameTheInnerOneCompletes) {
    std::vector<std::string> log;
    int frameSeen = 0;
    // The inner task is a temporary, so from here on no handle in the test refers to it. Both
    // tasks finish in frame 1: the inner gives 41, the outer adds one.
    Task<int> outer = AddsOne(StepsThenAnswers(&log, 41), &frameSeen);

    StepFrame();
    ASSERT_TRUE(outer.IsCompleted());
    EXPECT_EQ(outer.Result(), 42);
    EXPECT_EQ(frameSeen, 1);
}

TEST_F(TaskCore, FaultAndCancellationReachTheAwaiterAndTheQueries) {
    Task<> failing = FailsAfterAFrame("boom");
    Task<> canceled = CanceledAfterAFrame();
    // The test keeps its own handle besides the one passed in, so the outcome can be read both by
    // the awaiter and by the queries below.
    Task<std::string> seesFault = CatchesFrom(failing);
    Task<std::string> seesCancel = CatchesFrom(canceled);

    StepFrame();
    EXPECT_TRUE(failing.IsFaulted());
    EXPECT_FALSE(failing.IsCanceled());
    EXPECT_THROW(failing.Result(), std::runtime_error);
    EXPECT_TRUE(canceled.IsCanceled());
    EXPECT_FALSE(canceled.IsFaulted());
    EXPECT_THROW(canceled.Result(), OperationCanceledException);
    EXPECT_EQ(seesFault.Result(), "fault: boom");
    EXPECT_EQ(seesCancel.Result(), "canceled");
}

TEST_F(TaskCore, ContinueWithRunsOnCompletionOrAtOnceWhenAlreadyDone) {
    std::vector<std::string> log;
    Task<int> task = StepsThenAnswers(&log, 5);
    int seen = 0;
    // The task is still suspended, so the callback has to wait for its completion and seen remains
    // 0 until the frame runs.
    task.ContinueWith([&](const Task<int>& done) { seen = done.Result(); });
    EXPECT_EQ(seen, 0);

    StepFrame();
    EXPECT_EQ(seen, 5);

    int again = 0;
    // The task is complete by now, so the callback runs inside ContinueWith and no further frame
    // is needed.
    task.ContinueWith([&](const Task<int>& done) { again = done.Result(); });
    EXPECT_EQ(again, 5);
}

TEST_F(TaskCore, DroppedTaskRunsToItsEndAndFreesItsFrame) {
    auto held = std::make_shared<int>(0);
    { auto dropped = HoldsUntilFrames(held, 3); }
    // One owner is the variable here, the other the coroutine's parameter. A count of 1 would mean
    // that dropping the handle had destroyed the suspended body.
    EXPECT_EQ(held.use_count(), 2);  // the suspended frame holds its copy

    StepFrames(3);
    EXPECT_EQ(*held, 1);
    EXPECT_EQ(held.use_count(), 1);  // frame gone once the body ended
}

TEST_F(TaskCore, ForgetLogsAFaultButNotACancellation) {
    Console::Capture capture;
    Console::SetEcho(false);
    Forget(FailsAfterAFrame("lost connection"));
    // Comparing the full list of error messages below also proves that this cancellation logged
    // nothing.
    Forget(CanceledAfterAFrame());
    StepFrame();
    Console::SetEcho(true);

    EXPECT_EQ(capture.Messages(LogType::Error),
              std::vector<std::string>{"Unhandled exception in a detached task: lost connection"});
}

TEST_F(TaskCore, FaultOfATaskEveryoneDroppedIsStillLogged) {
    Console::Capture capture;
    Console::SetEcho(false);
    { auto dropped = FailsAfterAFrame("nobody listened"); }
    // The task fails here, after its handle is gone, so nobody could still ask for the fault and
    // the log is the one place left to find it.
    StepFrame();
    Console::SetEcho(true);

    EXPECT_TRUE(capture.Contains("nobody listened", LogType::Error));
}
