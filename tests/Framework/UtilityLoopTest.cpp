/*
 * Tests the loop facade: frame and pause listeners, and routines started on the driver, on a
 * component or on a game object. The tests advance frames by hand and compare recorded frame
 * numbers or a step counter. A listener added to a frame list waits first in the facade and then
 * in the driver, so the timing tests add and remove from inside a running frame. The driver dies
 * with the module system and is obtained again on demand.
 */
#include <optional>
#include <string>
#include <vector>

#include "Engine/Console/Console.h"
#include "Engine/Scene/GameObject.h"
#include "RovuzoVurozarur/Runtime/Core/Loop/GameRoutineAgent.h"
#include "RovuzoVurozarur/Runtime/Core/Loop/Loop.h"
#include "UpdateDriverFixture.h"

namespace UpdateDriverTesting {

// Has no behaviour of its own; it gives routines a component to be bound to and FindObjectOfType a
// type to look for.
struct LoopHost : Engine::Behaviour {};

}  // namespace UpdateDriverTesting

ENGINE_REGISTER_COMPONENT(UpdateDriverTesting::LoopHost, Engine::Behaviour);

namespace UpdateDriverTesting {
namespace {

namespace Loop = RovuzoVurozarur::Utility::Loop;
using RovuzoVurozarur::Utility::GameRoutine;
using RovuzoVurozarur::Utility::GameRoutineAgent;

// Never ends by itself. It takes one step when started and one in each later frame, so the counter
// shows exactly how long it ran. The counter is held by reference and has to outlive the routine.
Engine::Routine Count(int& steps) {
    for (;;) {
        ++steps;
        co_yield nullptr;
    }
}

class UtilityLoop : public DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        Engine::Console::SetEcho(false);
    }
    void TearDown() override {
        Engine::Console::SetEcho(true);
        DriverTest::TearDown();
    }
    Engine::Console::Capture capture;
    int steps = 0;  // routines may still run in TearDown's frames
};

TEST_F(UtilityLoop, FrameListAddIsFirstCalledTwoFramesLater) {
    struct Case {
        const char* list;
        void (*add)(const Listener&);
    };
    // The three lists keep the same timing, so one table of function pointers puts them through
    // one check.
    const std::vector<Case> cases = {
        {"update", &Loop::AddUpdateListener},
        {"fixed update", &Loop::AddFixedUpdateListener},
        {"late update", &Loop::AddLateUpdateListener},
    };
    std::vector<Recorder> recorders(cases.size());
    Frames(1);
    // Yields the number of the frame the adds ran in. Added in frame 5, a listener waits through
    // frame 6 and is first called in frame 7; the four frames run below end at 9, so 7, 8 and 9
    // are recorded.
    int added = DuringNextFrame([&] {
        for (size_t i = 0; i < cases.size(); ++i) cases[i].add(recorders[i].AsListener());
    });
    Frames(4);
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(recorders[i].frames, FramesFrom(added + 2)) << cases[i].list;
}

// Whether the add still waits in the facade or already in the driver, a
// removal cancels it.
TEST_F(UtilityLoop, RemovalBeforeTheWaitingAddTakesEffectCancelsIt) {
    Recorder inFacade, inDriver, kept;
    DuringNextFrame([&] {
        Loop::AddUpdateListener(inFacade.AsListener());
        Loop::RemoveUpdateListener(inFacade.AsListener());
        Loop::AddFixedUpdateListener(inDriver.AsListener());
        Loop::AddLateUpdateListener(kept.AsListener());
    });
    // A frame later the add has moved on from the facade to the driver, and the removal has to
    // reach it there.
    DuringNextFrame([&] { Loop::RemoveFixedUpdateListener(inDriver.AsListener()); });
    Frames(3);
    EXPECT_TRUE(inFacade.frames.empty());
    EXPECT_TRUE(inDriver.frames.empty());
    // Shows that an add nobody removes does arrive: made in frame N, it is heard from N + 2 on,
    // which is the first of the three frames just run.
    EXPECT_EQ(kept.frames.size(), 3u);
}

// The facade used to keep the driver it first obtained, destroyed by the
// module system's shutdown.
TEST_F(UtilityLoop, ObtainsTheDriverAgainAfterTheModuleSystemShutDown) {
    Recorder before, after, waiting;
    Loop::AddOnApplicationPauseListener(before.AsPauseListener());
    Loop::AddUpdateListener(waiting.AsListener());
    // Shuts down while one add is still waiting, so the facade holds both a driver that is gone
    // and work meant for it.
    RovuzoVurozarur::ModuleSystem::Shutdown();
    Frames(3);
    EXPECT_TRUE(waiting.frames.empty());  // meant for the driver that is gone
    EXPECT_FALSE(Behaviour());            // and it did not make a new one

    // A pause listener does not wait for a frame: this call obtains the new driver at once, and
    // the next SetPaused already reaches the listener.
    Loop::AddOnApplicationPauseListener(after.AsPauseListener());
    ASSERT_TRUE(Behaviour());
    Engine::Application::SetPaused(true);
    EXPECT_TRUE(before.pauses.empty());
    EXPECT_EQ(after.pauses, std::vector<bool>{true});
    // The pause state belongs to the whole application, so it is put back for the tests that
    // follow.
    Engine::Application::SetPaused(false);
}

TEST_F(UtilityLoop, DriverRoutinesIgnoreEmptyNamesAndRoutines) {
    EXPECT_FALSE(Loop::StartRoutine(""));
    EXPECT_FALSE(Loop::StartRoutine("", std::any(1)));
    EXPECT_FALSE(Loop::StartRoutine(Engine::Routine()));
    // Stopping an empty name or an empty handle has to pass quietly, with nothing to look up.
    Loop::StopRoutine("");
    Loop::StopRoutine(Engine::RoutineHandle());
    Engine::RoutineHandle routine = Loop::StartRoutine(Count(steps));
    // The first step runs inside StartRoutine, before any frame.
    EXPECT_EQ(steps, 1);
    Frames(1);
    Loop::StopRoutine(routine);
    Frames(1);
    // One step at the start and one in the frame before the stop; the frame after the stop adds
    // none.
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(routine.IsRunning());
}

TEST_F(UtilityLoop, NamedRoutineRunsOnItsComponentUntilStopped) {
    auto host = Engine::GameObject::Create("Host")->AddComponent<LoopHost>();
    std::optional<GameRoutine> routine = Loop::StartRoutine("count", Count(steps), host);
    ASSERT_TRUE(routine);
    EXPECT_EQ(routine->Name, "count");
    EXPECT_EQ(routine->BindBehaviour, host);
    Frames(1);
    // Takes the record by reference and empties it, which is what makes the second stop below
    // harmless.
    Loop::StopRoutine(*routine);
    Frames(1);
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(routine->Routine);
    EXPECT_FALSE(routine->BindBehaviour);
    Loop::StopRoutine(*routine);  // a second stop does nothing
}

TEST_F(UtilityLoop, NamedRoutineOnAnObjectAddsOneAgentAndReusesIt) {
    auto object = Engine::GameObject::Create("Bare");
    auto first = Loop::StartRoutine("a", Count(steps), object);
    auto second = Loop::StartRoutine("b", Count(steps), object);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(object->GetComponents<GameRoutineAgent>().size(), 1u);
    EXPECT_EQ(first->BindBehaviour, second->BindBehaviour);
    // Both routines share the counter, and each took its first step when it was started: 1 + 1.
    EXPECT_EQ(steps, 2);
}

TEST_F(UtilityLoop, NamedRoutineOnAGoneBindingLogsItsErrorLine) {
    auto object = Engine::GameObject::Create("Gone");
    auto host = object->AddComponent<LoopHost>();
    Engine::Destroy(object);
    // Lets the destruction finish, so that both handles read as null when they are used below.
    Frames(1);
    EXPECT_FALSE(Loop::StartRoutine("fade", Count(steps), host));
    EXPECT_FALSE(Loop::StartRoutine("blink", Count(steps), object));
    EXPECT_TRUE(capture.Contains("StartRoutine fade failed, bindBehaviour is null", Engine::LogType::Error));
    EXPECT_TRUE(capture.Contains("StartRoutine blink failed, BindGo is null", Engine::LogType::Error));
    // Calling Count only creates the routine; its body does not run until it is started, and a
    // refused start leaves the counter at 0.
    EXPECT_EQ(steps, 0);
}

TEST_F(UtilityLoop, StoppingAGlobalRoutineEmptiesTheRecordAndLeavesItRunning) {
    GameRoutine routine = Loop::StartGlobalRoutine("global", Count(steps));
    EXPECT_FALSE(routine.BindBehaviour);
    // The handle is copied before the stop, because afterwards the record no longer holds it.
    Engine::RoutineHandle running = routine.Routine;
    // A global routine's record names no component, so the stop only clears the record and the
    // routine runs on: one step at the start, one in the next frame.
    Loop::StopRoutine(routine);
    Frames(1);
    EXPECT_FALSE(routine.Routine);
    EXPECT_TRUE(running.IsRunning());
    EXPECT_EQ(steps, 2);
}

TEST_F(UtilityLoop, FindObjectOfTypeAnswersTheFirstActiveComponentOrNone) {
    // Asked before any host exists, so the answer is an empty handle and not an error.
    EXPECT_FALSE(Loop::FindObjectOfType<LoopHost>());
    auto host = Engine::GameObject::Create("Host")->AddComponent<LoopHost>();
    EXPECT_EQ(Loop::FindObjectOfType<LoopHost>(), host);
}

}  // namespace
}  // namespace UpdateDriverTesting
