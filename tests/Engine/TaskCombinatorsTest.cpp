/*
 * Combines tasks that end after a chosen number of frames, and completes tasks by hand through a
 * CompletionSource. The helper coroutines count frames with NextFrame and then return, fail or
 * cancel, which lets a test fix the order in which the inputs of WhenAll finish. The completion
 * tests await a source's task and record the value, thread and stage seen on resuming, to show
 * that the awaiter continues from the frame loop and not from the code that set the result.
 */
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Core/Exception.h"
#include "Engine/Tasks/CompletionSource.h"
#include "Engine/Tasks/Delay.h"
#include "Engine/Tasks/NextFrame.h"
#include "Engine/Tasks/Task.h"
#include "Engine/Tasks/WhenAll.h"
#include "TaskFrameFixture.h"

using namespace Engine;

namespace {

// With frames at 0 the loop never suspends, so the task is complete when the call returns.
Task<int> ValueAfterFrames(int value, int frames) {
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    co_return value;
}

// The message is taken by value so that it lives in the coroutine's frame; a reference to the
// caller's temporary would dangle after the first wait.
Task<> FailAfterFrames(std::string message, int frames) {
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    throw std::runtime_error(message);
}

Task<> CancelAfterFrames(int frames) {
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    throw OperationCanceledException();
}

Task<> Frames(int frames) {
    for (int i = 0; i < frames; ++i) co_await NextFrame();
}

struct Resumption {
    int value = 0;
    std::thread::id thread;
    std::optional<FrameStage> stage;
};

// Thread and stage are read after the co_await, so they describe where the task resumed and not
// where it was started.
Task<Resumption> AwaitSource(Task<int> task, std::optional<FrameStage> (*runningStage)()) {
    int value = co_await task;
    co_return Resumption{value, std::this_thread::get_id(), runningStage()};
}

}  // namespace

using WhenAllTest = TaskFrameTest;

TEST_F(WhenAllTest, CollectsValuesInOrderOnceTheLastCompletes) {
    // The first input finishes last (frame 3) and the second first (frame 1), so {1, 2} can only
    // come from input order, not from completion order.
    Task<std::vector<int>> all = WhenAll(std::vector{ValueAfterFrames(1, 3), ValueAfterFrames(2, 1)});
    StepFrames(2);
    EXPECT_FALSE(all.IsCompleted());
    StepFrame();
    ASSERT_TRUE(all.IsCompletedSuccessfully());
    EXPECT_EQ(all.Result(), (std::vector<int>{1, 2}));
    // With no inputs there is nothing to wait for, and the combined task is complete at once.
    EXPECT_TRUE(WhenAll(std::vector<Task<>>{}).IsCompletedSuccessfully());
}

TEST_F(WhenAllTest, FaultsOnlyAfterAllFinishWithTheFirstFaultInOrder) {
    // Kept under a name so that its own state can be checked later. It needs three frames and is
    // the last input to finish, after the cancellation and both faults.
    Task<> slow = Frames(3);
    Task<> all =
        WhenAll(std::vector{CancelAfterFrames(1), FailAfterFrames("first", 2), FailAfterFrames("second", 1), slow});
    StepFrames(2);
    EXPECT_FALSE(all.IsCompleted());  // one failure does not end it early

    StepFrame();
    EXPECT_TRUE(slow.IsCompletedSuccessfully());
    ASSERT_TRUE(all.IsFaulted());  // a fault outranks the cancellation
    try {
        all.Result();
        FAIL() << "expected the fault";
    } catch (const std::runtime_error& e) {
        // "second" failed a frame earlier, but "first" stands ahead of it in the list, and list
        // order decides which fault is reported.
        EXPECT_STREQ(e.what(), "first");
    }
}

TEST_F(WhenAllTest, VariadicFormTakesMixedResultTypesAndReportsCancellation) {
    Task<int> value = ValueAfterFrames(5, 1);
    Task<> canceled = CancelAfterFrames(2);
    // The combined task carries no values here, so the 5 is read from the input task itself.
    Task<> all = WhenAll(value, canceled);
    StepFrames(2);
    EXPECT_TRUE(all.IsCanceled());
    EXPECT_EQ(value.Result(), 5);
}

using CompletionSourceTest = TaskFrameTest;

TEST_F(CompletionSourceTest, CompletedFromAnotherThreadResumesOnTheMainThreadAtUpdate) {
    CompletionSource<int> source;
    Task<Resumption> waiting = AwaitSource(source.Task(), &RunningStage);
    // The lambda holds its own copy of the source. Copies share one state: the result set through
    // this one shows up in the task of the original.
    std::thread worker([source]() mutable { source.SetResult(9); });
    // Joining first makes the checks below certain: the result is set, yet the awaiter has not
    // moved, because no frame has run on the main thread.
    worker.join();
    EXPECT_FALSE(waiting.IsCompleted());
    EXPECT_TRUE(source.Task().IsCompletedSuccessfully());

    StepFrame();
    ASSERT_TRUE(waiting.IsCompleted());
    EXPECT_EQ(waiting.Result().value, 9);
    EXPECT_EQ(waiting.Result().thread, std::this_thread::get_id());
    EXPECT_EQ(waiting.Result().stage, FrameStage::Update);
}

TEST_F(CompletionSourceTest, CompletedOnTheMainThreadStillResumesThroughTheQueue) {
    CompletionSource<int> source;
    Task<Resumption> waiting = AwaitSource(source.Task(), &RunningStage);
    source.SetResult(4);
    EXPECT_FALSE(waiting.IsCompleted());  // never inside SetResult
    StepFrame();
    EXPECT_EQ(waiting.Result().value, 4);
}

TEST_F(CompletionSourceTest, CompletesOnceAndClassifiesTheOutcome) {
    CompletionSource<int> source;
    EXPECT_TRUE(source.TrySetResult(1));
    // Later attempts report false, or throw in the form without Try, and the first result stays in
    // place.
    EXPECT_FALSE(source.TrySetResult(2));
    EXPECT_FALSE(source.TrySetCanceled());
    EXPECT_THROW(source.SetResult(3), InvalidOperationException);
    EXPECT_EQ(source.Task().Result(), 1);

    CompletionSource<> canceled;
    canceled.SetCanceled();
    EXPECT_TRUE(canceled.Task().IsCanceled());

    CompletionSource<> faulted;
    faulted.SetException(std::make_exception_ptr(std::runtime_error("no network")));
    EXPECT_TRUE(faulted.Task().IsFaulted());
    EXPECT_THROW(faulted.Task().Result(), std::runtime_error);
    // The source has already completed, but a null exception still throws instead of returning
    // false.
    EXPECT_THROW(faulted.TrySetException(nullptr), ArgumentNullException);
}
