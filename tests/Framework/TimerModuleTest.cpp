/*
 * Drives the timer module frame by frame with chosen scaled and real frame times, and checks when
 * callbacks run, how often, and how much time is left. Time passes only through Update, so no test
 * waits for a real clock. Update serves the scaled timers before the unscaled ones, and a looping
 * timer that has fallen several periods behind is called repeatedly within one frame. Many tests
 * change the module from inside a running callback, where resets, removals and additions must not
 * disturb the pass in progress.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Engine/Console/Console.h"
#include "RovuzoVurozarur/Runtime/Module/TimerModule/TimerModule.h"

using namespace RovuzoVurozarur;

namespace {

// A fresh module per test, driven frame by frame through Update.
class Timers : public ::testing::Test {
protected:
    TimerModule timers;

    // A callback counting its calls in `calls`.
    static TimerHandler Counter(int& calls) {
        // Holds a reference, so the counter has to outlive the last Update that may call the
        // timer.
        return [&calls](const std::vector<std::any>&) { ++calls; };
    }
    void Frame(float elapse, float realElapse) { timers.Update(elapse, realElapse); }
    void Frame(float both) { timers.Update(both, both); }
};

TEST_F(Timers, IdsCountUpFromOne) {
    EXPECT_EQ(timers.AddTimer(nullptr, 1, false, false), 1);
    // The unscaled timer continues the numbering of the scaled one, so an id is unique across both
    // time bases. A null callback is accepted.
    EXPECT_EQ(timers.AddTimer(nullptr, 1, true, true), 2);
}

TEST_F(Timers, CallbackReceivesItsArguments) {
    std::vector<std::any> received;
    timers.AddTimer([&](const std::vector<std::any>& args) { received = args; }, 0.5f, false, false,
                    {std::any(7), std::any(std::string("x"))});
    // A frame exactly as long as the period makes the timer due: time left of zero already counts.
    Frame(0.5f);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(std::any_cast<int>(received[0]), 7);
    // any_cast needs the exact stored type, which is why the argument was wrapped as std::string
    // and not passed as a literal.
    EXPECT_EQ(std::any_cast<std::string>(received[1]), "x");
}

struct TimeBaseCase {
    const char* name;
    bool isUnscaled;
    int expectedCalls;
};

class TimeBase : public Timers, public ::testing::WithParamInterface<TimeBaseCase> {};

// Game speed 0: the scaled frame time is 0 while real time goes on.
TEST_P(TimeBase, OneSecondOneShotAtGameSpeedZero) {
    int calls = 0;
    timers.AddTimer(Counter(calls), 1.0f, false, GetParam().isUnscaled);
    // Five frames add up to 1.25 real seconds. The unscaled timer is due in the fourth, and the
    // fifth shows that a one-shot does not fire again; the scaled timer gets no time at all.
    for (int i = 0; i < 5; ++i) Frame(0.0f, 0.25f);
    EXPECT_EQ(calls, GetParam().expectedCalls);
}

INSTANTIATE_TEST_SUITE_P(Timers, TimeBase,
                         ::testing::Values(TimeBaseCase{"Scaled", false, 0}, TimeBaseCase{"Unscaled", true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LongFrameCase {
    float period;
    float frame;
    int expectedCalls;
    float expectedLeft;
};

class LongFrame : public Timers, public ::testing::WithParamInterface<LongFrameCase> {};

// A looping timer fires once for every period that one frame spans.
TEST_P(LongFrame, LoopingTimerCatchesUp) {
    int calls = 0;
    const int id = timers.AddTimer(Counter(calls), GetParam().period, true, false);
    Frame(GetParam().frame);
    EXPECT_EQ(calls, GetParam().expectedCalls);
    // Each call adds one period to the time left until it is positive. With period 0.1 and frame
    // 0.35 it goes from -0.25 over -0.15 and -0.05 to 0.05, which makes three calls. With 0.25 and
    // 1.0 it passes through exactly 0, which is still due, so there are four calls and 0.25 is
    // left.
    EXPECT_NEAR(timers.GetLeftTime(id), GetParam().expectedLeft, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Timers, LongFrame,
                         ::testing::Values(LongFrameCase{0.1f, 0.35f, 3, 0.05f}, LongFrameCase{0.25f, 1.0f, 4, 0.25f},
                                           LongFrameCase{1.0f, 0.5f, 0, 0.5f}, LongFrameCase{0.1f, 0.1f, 1, 0.1f}),
                         [](const auto& info) {  // "Period0_1Frame0_35"
                             // A gtest name may hold only letters, digits and underscores, so the
                             // decimal point is replaced. The stream prints 0.1 in short form,
                             // where std::to_string would give 0.100000.
                             auto text = [](float value) {
                                 std::ostringstream digits;
                                 digits << value;
                                 std::string name = digits.str();
                                 std::replace(name.begin(), name.end(), '.', '_');
                                 return name;
                             };
                             return "Period" + text(info.param.period) + "Frame" + text(info.param.frame);
                         });

TEST_F(Timers, CatchUpSweepsInterleaveTheDueTimers) {
    std::string order;
    timers.AddTimer([&](const auto&) { order += 'a'; }, 0.25f, true, false);
    timers.AddTimer([&](const auto&) { order += 'b'; }, 0.375f, true, false);
    Frame(0.75f);
    // After the frame a stands at -0.5 and b at -0.375. The first sweep calls both and leaves
    // -0.25 and 0, the second calls both again, and the third finds only a due. Finishing one
    // timer before the next would give aaabb instead. These fractions are exact in binary, so the
    // zeros are exact too.
    EXPECT_EQ(order, "ababa");
}

TEST_F(Timers, StoppedTimerKeepsItsTimeUntilResumed) {
    int calls = 0;
    const int id = timers.AddTimer(Counter(calls), 1.0f, false, false);
    Frame(0.25f);
    timers.Stop(id);
    // The stopped timer ignores these five seconds and keeps 1.0 - 0.25 = 0.75.
    Frame(5.0f);
    EXPECT_FALSE(timers.IsRunning(id));
    EXPECT_FLOAT_EQ(timers.GetLeftTime(id), 0.75f);
    timers.Resume(id);
    Frame(0.5f);
    EXPECT_FLOAT_EQ(timers.GetLeftTime(id), 0.25f);
    Frame(0.25f);
    EXPECT_EQ(calls, 1);
}

TEST_F(Timers, RestartRunsTheFullPeriodAgain) {
    const int id = timers.AddTimer(nullptr, 1.0f, false, false);
    timers.Stop(id);
    // Restart also sets a stopped timer running, without a separate Resume.
    timers.Restart(id);
    EXPECT_TRUE(timers.IsRunning(id));
    Frame(0.5f);
    timers.Restart(id);
    EXPECT_FLOAT_EQ(timers.GetLeftTime(id), 1.0f);
}

TEST_F(Timers, UnknownIdsAreIgnored) {
    timers.AddTimer(nullptr, 1.0f, false, false);
    // Only id 1 exists here. Calls with an unknown id must neither throw nor create a timer, and
    // the queries answer false and 0.
    timers.Stop(9);
    timers.Resume(9);
    timers.Restart(9);
    timers.ResetTimer(9, 2.0f, true, true);
    timers.RemoveTimer(9);
    EXPECT_FALSE(timers.IsRunning(9));
    EXPECT_EQ(timers.GetLeftTime(9), 0.0f);
}

TEST_F(Timers, ResetToUnscaledMovesTheTimerAtOnceAndKeepsItStopped) {
    int calls = 0;
    const int id = timers.AddTimer(Counter(calls), 5.0f, false, false);
    timers.Stop(id);
    // The reset replaces period, time left and time base, but not the stopped state, so the timer
    // needs a Resume before it counts.
    timers.ResetTimer(id, 1.0f, false, true);
    EXPECT_FALSE(timers.IsRunning(id));
    EXPECT_FLOAT_EQ(timers.GetLeftTime(id), 1.0f);
    timers.Resume(id);
    Frame(0.0f, 1.0f);  // game speed 0: only the unscaled list counts
    EXPECT_EQ(calls, 1);
}

TEST_F(Timers, ResetInsideACallbackRefilesAfterThePass) {
    int calls = 0;
    const int moved = timers.AddTimer(Counter(calls), 5.0f, false, false);
    // The target has 5.0 scaled seconds left and gets 0.05 unscaled ones instead. The unscaled
    // pass of the same frame takes 0.1 from that, which makes it due at once.
    timers.AddTimer([&](const auto&) { timers.ResetTimer(moved, 0.05f, false, true); }, 0.1f, false, false);
    Frame(0.1f);  // filed as unscaled before the unscaled pass of the same frame
    EXPECT_EQ(calls, 1);
}

TEST_F(Timers, ResetWithANewCallbackFromInsideTheOldOne) {
    std::string log;
    const std::string label(64, 'x');  // a capture too large to live inside the function object
    int id = 0;
    // The callback captures id by reference because the number is known only after AddTimer
    // returns; it is set before the first frame can run the callback.
    id = timers.AddTimer(
        [&, label](const auto&) {
            timers.ResetTimer(
                id, [&](const auto&) { log += "new;"; }, 0.1f, true, false);
            log += label.substr(0, 3) + ";";  // the old callback's state is still alive here
        },
        0.1f, true, false);
    Frame(0.1f);
    Frame(0.2f);  // the reset counted: 0.1 + 0.1 left after the first call
    // The single "new;" confirms the time left: 0.1 from the reset plus the period added after the
    // old callback makes 0.2, which the second frame uses up exactly once. With only 0.1 left,
    // that frame would have called the new callback twice.
    EXPECT_EQ(log, "xxx;new;");
}

TEST_F(Timers, RemoveInsideOwnCallback) {
    int oneShotCalls = 0, loopCalls = 0;
    int oneShot = 0, loop = 0;
    oneShot = timers.AddTimer([&](const auto&) { ++oneShotCalls, timers.RemoveTimer(oneShot); }, 0.1f, false, false);
    loop = timers.AddTimer([&](const auto&) { ++loopCalls, timers.RemoveTimer(loop); }, 0.1f, true, false);
    // Without the removal this frame would call the loop three times.
    Frame(0.35f);  // the long frame's catch-up does not call the removed loop again
    Frame(0.35f);
    EXPECT_EQ(oneShotCalls, 1);
    EXPECT_EQ(loopCalls, 1);
    EXPECT_FALSE(timers.IsRunning(loop));
}

TEST_F(Timers, CatchUpSkipsATimerThatStoppedItself) {
    int calls = 0, id = 0;
    id = timers.AddTimer([&](const auto&) { ++calls, timers.Stop(id); }, 0.1f, true, false);
    Frame(0.35f);
    EXPECT_EQ(calls, 1);
    // The one call came at 0.1 - 0.35 = -0.25 and added a period, so the timer rests at -0.15. A
    // stopped timer may therefore report a negative time left.
    EXPECT_FLOAT_EQ(timers.GetLeftTime(id), 0.1f - 0.35f + 0.1f);
}

TEST_F(Timers, RemoveAllInsideACallbackKeepsTimersAddedAfterIt) {
    int later = 0, dropped = 0, added = 0;
    timers.AddTimer(
        [&](const auto&) {
            // Clears the later timer of this same pass and the unscaled one whose pass is still to
            // come, but must spare what is added after it.
            timers.RemoveAllTimer();
            timers.AddTimer(Counter(added), 0.1f, false, false);
        },
        0.1f, false, false);
    const int sameFrame = timers.AddTimer(Counter(later), 0.1f, false, false);
    timers.AddTimer(Counter(dropped), 0.1f, false, true);
    Frame(0.1f);
    EXPECT_FALSE(timers.IsRunning(sameFrame));
    Frame(0.1f);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(dropped, 0);
    EXPECT_EQ(added, 1);  // first counted in the frame after it was added
}

// A failing callback is logged and does not stop the pass nor keep its timer.
TEST_F(Timers, ThrowingCallbackIsLoggedAndItsOneShotDropped) {
    // Keeps the expected error out of the test output. The switch is global, so it is turned on
    // again before the checks.
    Engine::Console::SetEcho(false);
    Engine::Console::Capture capture;
    int throws = 0, next = 0;
    timers.AddTimer([&](const auto&) { ++throws, throw std::runtime_error("boom"); }, 0.1f, false, false);
    timers.AddTimer(Counter(next), 0.1f, false, false);
    // The first frame runs both timers, so the second one shows that the pass survived the
    // exception. The other two frames show that the failed one-shot does not come back.
    for (int i = 0; i < 3; ++i) Frame(0.1f);
    Engine::Console::SetEcho(true);
    EXPECT_EQ(throws, 1);
    EXPECT_EQ(next, 1);
    // The thrower was the first timer of a fresh module, hence id 1. The exception type is written
    // with a dot instead of colons.
    EXPECT_TRUE(capture.Contains("Timer 1 callback failed: std.runtime_error: boom", Engine::LogType::Error));
}

struct PeriodCase {
    const char* name;
    float period;
    float frame;
    int frames;
    int expectedCalls;
};

class EdgePeriod : public Timers, public ::testing::WithParamInterface<PeriodCase> {};

// A looping period that the catch-up could never pass fires once per frame.
TEST_P(EdgePeriod, LoopEndsEachFrame) {
    int calls = 0;
    timers.AddTimer(Counter(calls), GetParam().period, true, true);
    // Adding a period of zero or less never brings the time left above zero, so an unlimited
    // catch-up would not end. The same happens with 0.001 against 1e6: floats of that size are
    // 0.0625 apart, so the addition changes nothing. One call per frame gives three calls in three
    // frames.
    for (int i = 0; i < GetParam().frames; ++i) Frame(GetParam().frame);
    EXPECT_EQ(calls, GetParam().expectedCalls);
}

INSTANTIATE_TEST_SUITE_P(Timers, EdgePeriod,
                         ::testing::Values(PeriodCase{"Zero", 0.0f, 0.5f, 3, 3},
                                           PeriodCase{"Negative", -1.0f, 0.5f, 3, 3},
                                           // the period is lost in float precision against the frame
                                           PeriodCase{"LostInPrecision", 0.001f, 1e6f, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Timers, UpdateFromInsideACallbackDoesNothing) {
    int calls = 0;
    timers.AddTimer(
        [&](const auto&) {
            ++calls;
            // If the nested call ran, its full second would span ten periods and call this
            // callback again from within itself.
            timers.Update(1.0f, 1.0f);
        },
        0.1f, true, false);
    Frame(0.1f);
    EXPECT_EQ(calls, 1);
}

}  // namespace
