/*
 * Runs coroutines on a component and checks in which frame, and at which point of it, each step
 * happens. The routines write notes into one shared log that stamps them with the frame number,
 * and the host's LateUpdate notes itself as well, so the order within a frame can be read from the
 * log. Tests start routines through the host and step whole frames by hand. The log and the engine
 * state are global, so the fixture clears both before each test.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Engine/App/Application.h"
#include "Engine/Console/Console.h"
#include "Engine/Loop/StageQueue.h"
#include "Engine/Loop/Time.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Objects.h"
#include "Engine/Scene/RoutineMethod.h"
#include "Engine/Scene/RoutineScheduler.h"

namespace RoutineTest {

// The log shared by all routines here, in the order in which things happened.
std::vector<std::string> steps;

// Appends the frame number: "tick0" in frame 1 becomes "tick0@1".
void Note(const std::string& what) { steps.push_back(what + "@" + std::to_string(Engine::Time::FrameCount())); }

struct Host : Engine::Behaviour {
    // Marks the late part of each frame, against which the routine steps are ordered.
    void LateUpdate() override { Note("late"); }

    // Yields once per tick and finishes on the resume after the last one. Counter(2) started in
    // frame 1 ticks in frames 1 and 2 and ends in frame 3.
    Engine::Routine Counter(int times) {
        for (int i = 0; i < times; ++i) {
            Note("tick" + std::to_string(i));
            co_yield nullptr;
        }
        Note("done");
    }
    Engine::Routine Child() {
        Note("child-begin");
        co_yield nullptr;
        Note("child-end");
    }
    Engine::Routine Parent() {
        Note("parent-begin");
        // Yielding a routine runs it nested; this line goes on once the child has ended.
        co_yield Child();
        Note("parent-end");
    }
    // The first step succeeds, so the exception is thrown from a later resume and not from inside
    // StartRoutine.
    Engine::Routine Faulty() {
        Note("faulty");
        co_yield nullptr;
        throw std::runtime_error("routine broke");
    }
    // Has no end of its own: it runs until it is stopped or its host goes away. The label is taken
    // by value, so it lives in the coroutine across yields.
    Engine::Routine Named(std::string label) {
        for (;;) {
            Note(label);
            co_yield nullptr;
        }
    }
};

}  // namespace RoutineTest

ENGINE_REGISTER_COMPONENT(RoutineTest::Host, Engine::Behaviour);
// Makes the method startable and stoppable by the string "Named".
ENGINE_REGISTER_ROUTINE(RoutineTest::Host, Named);

namespace RoutineTest {

class Routines : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Application::ResetForTests();
        steps.clear();
        object = Engine::GameObject::Create("Host");
        host = object->AddComponent<Host>();
    }
    void TearDown() override { Engine::Application::ResetForTests(); }
    // Steps whole frames, so routines started between calls begin outside of any frame. At the
    // default step ten frames make one second.
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) Engine::Application::StepFrame(dt);
    }
    // Compares the whole entry, so the frame number is part of the question.
    bool Has(const std::string& step) { return std::find(steps.begin(), steps.end(), step) != steps.end(); }

    Engine::Handle<Engine::GameObject> object;
    Engine::Handle<Host> host;
};

TEST_F(Routines, FirstStepRunsInsideStartAndNextFrameResumesAfterUpdate) {
    // Frame 1 finishes before the routine starts, which is why late@1 comes ahead of tick0@1
    // although both carry the same number.
    Frames(1);
    Engine::RoutineHandle handle = host->StartRoutine(host->Counter(2));
    EXPECT_EQ(steps, (std::vector<std::string>{"late@1", "tick0@1"}));
    EXPECT_TRUE(handle.IsRunning());
    Frames(2);
    EXPECT_EQ(steps, (std::vector<std::string>{"late@1", "tick0@1", "tick1@2", "late@2", "done@3", "late@3"}));
    EXPECT_FALSE(handle.IsRunning());
}

// Each wait kind: the frame in which the routine goes on, at 0.1 s per frame.
struct WaitCase {
    const char* name;
    // Builds the routine for a flag that it sets once its wait is over.
    std::function<Engine::Routine(bool&)> make;
    int resumesInFrame;
};

// One overload per wait type, all of the same shape. The flag is held by reference across the
// yield, so it must outlive the routine.
Engine::Routine WaitThen(Engine::WaitForSeconds wait, bool& done) {
    co_yield wait;
    done = true;
}
Engine::Routine WaitThen(Engine::WaitForSecondsRealtime wait, bool& done) {
    co_yield wait;
    done = true;
}
Engine::Routine WaitThen(Engine::WaitUntil wait, bool& done) {
    co_yield std::move(wait);
    done = true;
}
Engine::Routine WaitThen(Engine::AsyncOperationPtr wait, bool& done) {
    co_yield std::move(wait);
    done = true;
}

TEST_F(Routines, EachWaitKindResumesWhenItsConditionHolds) {
    Engine::Time::SetTimeScale(0.5f);  // scaled time runs at half speed
    auto operation = std::make_shared<Engine::AsyncOperation>();
    // The expected frames follow from the steps. Scaled time gains 0.05 s per frame, so 0.2 s
    // takes 4 frames; unscaled time gains 0.1 s and takes 2. The condition holds from frame 3, and
    // the operation is completed just ahead of frame 5.
    std::vector<WaitCase> cases = {
        {"scaled seconds", [](bool& d) { return WaitThen(Engine::WaitForSeconds(0.2f), d); }, 4},
        {"unscaled seconds", [](bool& d) { return WaitThen(Engine::WaitForSecondsRealtime(0.2f), d); }, 2},
        {"wait until",
         [](bool& d) { return WaitThen(Engine::WaitUntil([] { return Engine::Time::FrameCount() >= 3; }), d); }, 3},
        {"async operation", [operation](bool& d) { return WaitThen(operation, d); }, 5},
    };
    bool results[4] = {false, false, false, false};
    for (size_t i = 0; i < cases.size(); ++i) host->StartRoutine(cases[i].make(results[i]));
    for (int frame = 1; frame <= 6; ++frame) {
        if (frame == 5) operation->Complete();  // before the frame's Update
        Frames(1);
        // Checked after every frame, so a routine that resumes too early fails just as one that
        // resumes too late.
        for (size_t i = 0; i < cases.size(); ++i)
            EXPECT_EQ(results[i], frame >= cases[i].resumesInFrame) << cases[i].name << " in frame " << frame;
    }
}

Engine::Routine EndOfFrameWaiter() {
    Note("before");
    co_yield Engine::WaitForEndOfFrame();
    Note("end-of-frame");
}

TEST_F(Routines, EndOfFrameResumesAfterLateUpdateOfTheSameFrame) {
    Frames(1);
    steps.clear();
    // Starting from the Update stage puts the first step inside the frame, ahead of its
    // LateUpdate. Started between frames, the routine could not show that the wait ends in the
    // same frame.
    Engine::StageQueue::Post(Engine::FrameStage::Update, [this] { host->StartRoutine(EndOfFrameWaiter()); });
    Frames(1);
    EXPECT_EQ(steps, (std::vector<std::string>{"before@2", "late@2", "end-of-frame@2"}));
}

TEST_F(Routines, NestedRoutineRunsAtOnceAndParentGoesOnWhenItEnds) {
    Frames(1);
    steps.clear();
    host->StartRoutine(host->Parent());
    EXPECT_EQ(steps, (std::vector<std::string>{"parent-begin@1", "child-begin@1"}));
    Frames(1);
    // The parent goes on in the frame in which the child ends, with no extra frame in between.
    EXPECT_EQ(steps,
              (std::vector<std::string>{"parent-begin@1", "child-begin@1", "child-end@2", "parent-end@2", "late@2"}));
}

Engine::Routine WaitFor(Engine::RoutineHandle other) {
    co_yield other;
    Note("other-ended");
}

TEST_F(Routines, YieldingAHandleWaitsForThatRoutine) {
    // Started in frame 0, so the counter ticks in frames 0 and 1 and is done in frame 2; the
    // waiter follows in that same frame.
    Engine::RoutineHandle counter = host->StartRoutine(host->Counter(2));
    host->StartRoutine(WaitFor(counter));
    Frames(1);
    EXPECT_FALSE(Has("other-ended@1"));
    Frames(1);
    EXPECT_TRUE(Has("done@2"));
    EXPECT_TRUE(Has("other-ended@2"));
}

TEST_F(Routines, StopByHandleRoutineAndName) {
    Engine::RoutineHandle byHandle = host->StartRoutine(host->Counter(10));
    // Kept in a variable because the same routine object is handed to StopRoutine later.
    Engine::Routine routine = host->Counter(10);
    host->StartRoutine(routine);
    Engine::RoutineHandle a = host->StartRoutine("Named", std::string("named"));
    // Two runs under one name, to show that stopping by name ends both.
    Engine::RoutineHandle b = host->StartRoutine("Named", std::string("named"));
    ASSERT_TRUE(a.IsRunning() && b.IsRunning());

    host->StopRoutine(byHandle);
    host->StopRoutine(routine);
    host->StopRoutine("Named");
    EXPECT_FALSE(byHandle.IsRunning());
    EXPECT_FALSE(a.IsRunning());
    EXPECT_FALSE(b.IsRunning());
    steps.clear();
    Frames(1);
    // The routine stopped through its object has no handle to ask. That nothing but LateUpdate is
    // noted proves that it ended too.
    EXPECT_EQ(steps, (std::vector<std::string>{"late@1"}));
}

TEST_F(Routines, StartByNameRefusesUnknownNamesAndArgumentsThatDoNotFit) {
    Engine::Console::Capture capture;
    EXPECT_FALSE(host->StartRoutine("Missing"));
    // Named takes a string, so an int does not fit. The refusal is an empty handle and a logged
    // error, not an exception.
    EXPECT_FALSE(host->StartRoutine("Named", 42));
    EXPECT_TRUE(capture.Contains("Routine 'Missing' couldn't be started", Engine::LogType::Error));
    EXPECT_TRUE(capture.Contains("Routine 'Named' couldn't be started", Engine::LogType::Error));
}

TEST_F(Routines, RoutinesEndWithTheirHost) {
    Engine::RoutineHandle onDeactivated = host->StartRoutine(host->Counter(10));
    object->SetActive(false);
    EXPECT_FALSE(onDeactivated.IsRunning());
    // Active again, because starting on an inactive object would be refused.
    object->SetActive(true);

    Engine::RoutineHandle onDisabled = host->StartRoutine(host->Counter(10));
    host->SetEnabled(false);  // disabling the component alone keeps its routines
    EXPECT_TRUE(onDisabled.IsRunning());

    Engine::Destroy(object);
    // Destroy is checked after a whole frame, whereas DestroyImmediate in the next test is checked
    // at once.
    Frames(1);
    EXPECT_FALSE(onDisabled.IsRunning());
    EXPECT_EQ(Engine::Detail::RoutineScheduler::RunningCount(), 0u);
}

TEST_F(Routines, RoutineThatDestroysItsHostEndsCleanly) {
    // The object comes in as a parameter, which is copied into the coroutine. A capture would stay
    // in the lambda object and could be gone by the time the routine resumes.
    auto selfDestroying = [](Engine::Handle<Engine::GameObject> object) -> Engine::Routine {
        Engine::DestroyImmediate(object);
        co_yield nullptr;
        Note("never");
    };
    // The first step runs inside this call, so the host is destroyed while its routine is still
    // executing. The yield that follows must not be resumed.
    Engine::RoutineHandle handle = host->StartRoutine(selfDestroying(object));
    EXPECT_FALSE(object);
    EXPECT_FALSE(handle.IsRunning());
    Frames(1);
    EXPECT_FALSE(Has("never@1"));
}

TEST_F(Routines, ThrowingRoutineIsLoggedAndEnds) {
    Engine::Console::Capture capture;
    Engine::RoutineHandle handle = host->StartRoutine(host->Faulty());
    // The exception comes on the resume in frame 1; the second frame shows that the loop survives
    // it.
    Frames(2);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_TRUE(capture.Contains("routine broke", Engine::LogType::Error));
    EXPECT_TRUE(Has("late@2"));  // the frame goes on
}

TEST_F(Routines, StartOnInactiveObjectOrTwiceIsRefused) {
    Engine::Console::Capture capture;
    Engine::Routine routine = host->Counter(3);
    EXPECT_TRUE(host->StartRoutine(routine));
    // A routine object can be started once; a second start gives an empty handle while the first
    // run continues.
    EXPECT_FALSE(host->StartRoutine(routine));
    object->SetActive(false);
    EXPECT_FALSE(host->StartRoutine(host->Counter(1)));
    EXPECT_TRUE(capture.Contains("is inactive", Engine::LogType::Error));
}

}  // namespace RoutineTest
