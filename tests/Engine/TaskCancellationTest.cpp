/*
 * Cancels waiting tasks through tokens and checks when the wait ends, how time-outs count, and how
 * registered callbacks and linked sources behave. The coroutines hand their token to the
 * awaitable, so a cancel ends the co_await and leaves the task canceled instead of completed.
 * Time-outs advance with the 0.1-second steps of StepFrame, and the last test uses a second thread
 * to catch a callback in the middle of its run.
 */
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Console/Console.h"
#include "Engine/Core/Exception.h"
#include "Engine/Tasks/CancellationTokenSource.h"
#include "Engine/Tasks/Delay.h"
#include "Engine/Tasks/NextFrame.h"
#include "Engine/Tasks/Task.h"
#include "Engine/Tasks/WaitUntil.h"
#include "TaskFrameFixture.h"
#include "tests/Support/ThreadSleeps.h"

using namespace Engine;

namespace {

Task<int> DelayedFrame(double seconds, CancellationToken token) {
    co_await Delay(seconds, false, token);
    co_return Time::FrameCount();
}

Task<> NextFrameWith(CancellationToken token) { co_await NextFrame(FrameStage::Update, token); }

// The predicate never holds, so nothing but the token can end this wait.
Task<> NeverTrueWith(CancellationToken token) {
    co_await WaitUntil([] { return false; }, token);
}

}  // namespace

using Cancellation = TaskFrameTest;

TEST_F(Cancellation, CancelEndsEachFrameWaitWithCancellationAtTheNextUpdate) {
    CancellationTokenSource source;
    Task<int> delay = DelayedFrame(100, source.Token());
    Task<> nextFrame = NextFrameWith(source.Token());
    Task<> waitUntil = NeverTrueWith(source.Token());
    // EarlyUpdate runs before Update, so the cancel arrives ahead of the point in this frame where
    // the next-frame wait would have ended normally; that task must end canceled, not completed.
    // The 100-second delay would need about 1000 frames, so time cannot be what ends it.
    StageQueue::Post(FrameStage::EarlyUpdate, [&] { source.Cancel(); });
    StepFrame();

    for (const auto* task : {&nextFrame, &waitUntil}) EXPECT_TRUE(task->IsCanceled());
    EXPECT_TRUE(delay.IsCanceled());
    EXPECT_THROW((void)delay.Result(), OperationCanceledException);
}

TEST_F(Cancellation, AlreadyCancelledTokenEndsTheWaitInsideTheCall) {
    CancellationTokenSource source;
    source.Cancel();
    EXPECT_TRUE(DelayedFrame(1, source.Token()).IsCanceled());
    EXPECT_TRUE(NextFrameWith(source.Token()).IsCanceled());
    EXPECT_TRUE(NeverTrueWith(source.Token()).IsCanceled());
    EXPECT_THROW(source.Token().ThrowIfCancellationRequested(), OperationCanceledException);
    EXPECT_FALSE(CancellationToken::None().CanBeCanceled());
}

TEST_F(Cancellation, CancelAfterTimesOutInScaledTimeAndStandsStillAtScaleZero) {
    CancellationTokenSource timeout;
    timeout.CancelAfter(0.3);
    Task<int> request = DelayedFrame(10, timeout.Token());
    Time::SetTimeScale(0);
    StepFrames(10);
    EXPECT_FALSE(timeout.IsCancellationRequested());

    Time::SetTimeScale(1);
    // The ten frozen frames count for nothing: two steps give 0.2 seconds, and the third reaches
    // the limit of 0.3.
    StepFrames(2);
    EXPECT_FALSE(timeout.IsCancellationRequested());
    StepFrame();
    EXPECT_TRUE(timeout.IsCancellationRequested());
    StepFrame();
    EXPECT_TRUE(request.IsCanceled());
}

TEST_F(Cancellation, CancelAfterAgainReplacesThePendingTimeOut) {
    CancellationTokenSource timeout;
    timeout.CancelAfter(0.15);
    // Had the first time-out stayed active, it would have fired in frame 2, at 0.2 seconds. With
    // 0.45, four steps (0.4) are too few and the fifth (0.5) is enough.
    timeout.CancelAfter(0.45);
    StepFrames(4);
    EXPECT_FALSE(timeout.IsCancellationRequested());
    StepFrame();
    EXPECT_TRUE(timeout.IsCancellationRequested());
}

TEST_F(Cancellation, CallbacksRunOnceInOrderAndAFailingOneDoesNotStopTheRest) {
    CancellationTokenSource source;
    std::vector<std::string> calls;
    auto first = source.Token().Register([&] { calls.push_back("first"); });
    auto failing = source.Token().Register([] { throw std::runtime_error("callback broke"); });
    auto removed = source.Token().Register([&] { calls.push_back("removed"); });
    auto last = source.Token().Register([&] { calls.push_back("last"); });
    removed.Dispose();

    Console::Capture capture;
    Console::SetEcho(false);
    source.Cancel();
    // A repeated cancel must not run the callbacks again, or "first" and "last" would appear twice
    // in calls.
    source.Cancel();
    Console::SetEcho(true);

    EXPECT_EQ(calls, (std::vector<std::string>{"first", "last"}));
    EXPECT_TRUE(capture.Contains("callback broke", LogType::Error));
    // The source is already cancelled, so the callback runs inside Register and its entry is there
    // on the next line.
    auto late = source.Token().Register([&] { calls.push_back("late"); });
    EXPECT_EQ(calls.back(), "late");
}

TEST_F(Cancellation, LinkedSourceFollowsEitherParentButNotTheOtherWay) {
    CancellationTokenSource first, second;
    auto linked = CancellationTokenSource::CreateLinked({first.Token(), second.Token()});
    auto child = CancellationTokenSource::CreateLinked({linked.Token()});
    child.Cancel();
    EXPECT_FALSE(linked.IsCancellationRequested());

    // One cancelled parent is enough for the linked source, and the cancel does not spread
    // sideways to the other parent.
    second.Cancel();
    EXPECT_TRUE(linked.IsCancellationRequested());
    EXPECT_FALSE(first.IsCancellationRequested());
    EXPECT_TRUE(CancellationTokenSource::CreateLinked({second.Token()}).IsCancellationRequested());
}

// The callback runs until the dispose either waits for it (the disposing
// thread sleeps) or returned.
TEST_F(Cancellation, DisposeWaitsForItsCallbackRunningOnAnotherThread) {
    CancellationTokenSource source;
    // Taken on the test thread because that is the thread that calls Dispose; the callback watches
    // this id from the cancelling thread.
    const pid_t disposer = ::gettid();
    std::atomic<bool> started{false}, finished{false}, disposed{false};
    auto registration = source.Token().Register([&] {
        // Dispose is held back until this flag is set. Called earlier, it could remove a callback
        // that had not begun, and there would be nothing to wait for.
        started = true;
        while (!disposed && !TestSupport::ThreadSleeps(disposer)) std::this_thread::yield();
        finished = true;
    });
    std::thread canceller([&] { source.Cancel(); });
    while (!started) std::this_thread::yield();
    registration.Dispose();
    // Read before disposed is set: in the other order the flag could release the callback just in
    // time to finish, hiding a Dispose that returned early.
    const bool waited = finished;
    // If Dispose did not wait, this lets the callback leave its loop so that the join below can
    // end.
    disposed = true;
    EXPECT_TRUE(waited);  // the callback's captures may be gone after Dispose
    canceller.join();
}
