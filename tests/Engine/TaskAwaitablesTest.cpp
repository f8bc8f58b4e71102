/*
 * Checks in which frame, and for some waits at which stage, a suspended task resumes after
 * awaiting the next frame, a delay, a predicate or an operation. Small coroutines await one of
 * these and return the frame count read right after resuming, so a task's result tells when it
 * woke up. Calling a coroutine starts its wait at once; StepFrame then advances the clock by 0.1
 * seconds and runs the queued stage work that resumes it.
 */
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "Engine/Core/Exception.h"
#include "Engine/Loop/AsyncOperation.h"
#include "Engine/Tasks/AsyncOperationAwaiter.h"
#include "Engine/Tasks/Delay.h"
#include "Engine/Tasks/NextFrame.h"
#include "Engine/Tasks/Task.h"
#include "Engine/Tasks/WaitUntil.h"
#include "TaskFrameFixture.h"

using namespace Engine;

namespace {

// The enum value is the index, so the names must stay in the order of FrameStage, and a new stage
// needs an entry here.
std::string StageName(FrameStage stage) {
    static const char* const names[] = {"EarlyUpdate", "FixedUpdate", "Update", "LateUpdate", "EndOfFrame"};
    return names[static_cast<int>(stage)];
}

struct Resumed {
    int frame = 0;
    std::optional<FrameStage> stage;
};

// The stage reader comes in as a function pointer because RunningStage is protected in the
// fixture: test bodies can name it, this free function cannot.
Task<Resumed> WaitsForNextFrame(FrameStage stage, std::optional<FrameStage> (*runningStage)()) {
    co_await NextFrame(stage);
    co_return Resumed{Time::FrameCount(), runningStage()};
}

Task<int> DelayedFrame(double seconds, bool unscaled) {
    co_await Delay(seconds, unscaled);
    co_return Time::FrameCount();
}

Task<int> FrameWhen(std::function<bool()> predicate) {
    co_await WaitUntil(std::move(predicate));
    co_return Time::FrameCount();
}

Task<int> FrameWhenDone(AsyncOperationPtr operation) {
    co_await operation;
    co_return Time::FrameCount();
}

}  // namespace

class NextFrameStage : public TaskFrameTest, public ::testing::WithParamInterface<std::pair<FrameStage, FrameStage>> {};

// Waiting from any stage resumes at the requested stage of the following
// frame, also when that stage is still to come in the current one.
TEST_P(NextFrameStage, ResumesAtTheRequestedStageOfTheFollowingFrame) {
    const auto [startStage, targetStage] = GetParam();
    std::optional<Task<Resumed>> task;
    // Posting the call makes the wait begin while startStage is running. The optional stays empty
    // until then, because the task is created inside the callback.
    StageQueue::Post(startStage, [&] { task = WaitsForNextFrame(targetStage, &RunningStage); });
    StepFrame();  // frame 1 starts the wait
    ASSERT_TRUE(task.has_value());
    EXPECT_FALSE(task->IsCompleted());

    StepFrame();
    ASSERT_TRUE(task->IsCompleted());
    // From EarlyUpdate to LateUpdate, for example, LateUpdate still runs in frame 1 after the wait
    // began, yet the task has to sleep through it and wake in frame 2.
    EXPECT_EQ(task->Result().frame, 2);
    EXPECT_EQ(task->Result().stage, targetStage);
}

INSTANTIATE_TEST_SUITE_P(Stages, NextFrameStage,
                         ::testing::Values(std::pair{FrameStage::Update, FrameStage::Update},
                                           std::pair{FrameStage::EarlyUpdate, FrameStage::LateUpdate},
                                           std::pair{FrameStage::Update, FrameStage::EndOfFrame},
                                           std::pair{FrameStage::LateUpdate, FrameStage::EarlyUpdate},
                                           std::pair{FrameStage::EarlyUpdate, FrameStage::FixedUpdate}),
                         [](const auto& info) {
                             // GoogleTest needs unique names made of letters, digits and
                             // underscores; the first pair gives FromUpdateToUpdate.
                             return "From" + StageName(info.param.first) + "To" + StageName(info.param.second);
                         });

using FrameAwaitables = TaskFrameTest;

TEST_F(FrameAwaitables, DelayCountsScaledTimeFromTheNextFrame) {
    Task<int> task = DelayedFrame(0.25, false);
    // Two steps make 0.2 seconds, short of 0.25; the third makes 0.3 and ends the wait in frame 3.
    StepFrames(2);
    EXPECT_FALSE(task.IsCompleted());
    StepFrame();
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), 3);
    EXPECT_TRUE(DelayedFrame(0, false).IsCompleted());
}

TEST_F(FrameAwaitables, ScaledDelayStandsStillAtTimeScaleZeroWhileUnscaledRunsOn) {
    Time::SetTimeScale(0);
    Task<int> scaled = DelayedFrame(0.2, false);
    Task<int> unscaled = DelayedFrame(0.2, true);
    StepFrames(20);
    EXPECT_FALSE(scaled.IsCompleted());
    ASSERT_TRUE(unscaled.IsCompleted());
    EXPECT_EQ(unscaled.Result(), 2);

    Time::SetTimeScale(1);
    StepFrames(2);
    ASSERT_TRUE(scaled.IsCompleted());
    // The 20 frozen frames added nothing to scaled time, so the full 0.2 seconds still had to
    // pass: 20 + 2 = 22.
    EXPECT_EQ(scaled.Result(), 22);
}

TEST_F(FrameAwaitables, WaitUntilAsksEachUpdateAndSkipsWaitingWhenAlreadyTrue) {
    int asked = 0;
    Task<int> task = FrameWhen([&] { return ++asked == 3; });
    // The first question is asked inside the call. Frames 1 and 2 ask the second and third, and
    // the third returns true.
    EXPECT_EQ(asked, 1);
    StepFrames(2);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), 2);
    EXPECT_EQ(asked, 3);

    EXPECT_TRUE(FrameWhen([] { return true; }).IsCompleted());
}

TEST_F(FrameAwaitables, WaitUntilPredicateFailureFaultsTheTask) {
    bool fail = false;
    Task<int> task = FrameWhen([&]() -> bool {
        if (fail) throw std::runtime_error("bad state");
        return false;
    });
    // The predicate has already returned false once inside the call, so the exception arises
    // during StepFrame and has to end up in the task instead of escaping from there.
    fail = true;
    StepFrame();
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_THROW((void)task.Result(), std::runtime_error);
    // A null predicate is refused when the awaitable is built, without a co_await.
    EXPECT_THROW((void)WaitUntil(nullptr), ArgumentNullException);
}

TEST_F(FrameAwaitables, AwaitingAnOperationResumesWhenItCompletes) {
    auto operation = std::make_shared<AsyncOperation>();
    Task<int> task = FrameWhenDone(operation);
    StepFrames(2);
    EXPECT_FALSE(task.IsCompleted());

    // The operation completes late in frame 3, after Update has run, and the task still resumes
    // within that frame.
    StageQueue::Post(FrameStage::LateUpdate, [&] { operation->Complete(); });
    StepFrame();
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), 3);
    EXPECT_TRUE(FrameWhenDone(operation).IsCompleted());
}
