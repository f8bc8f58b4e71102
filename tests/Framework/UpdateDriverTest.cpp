/*
 * Runs the update driver over hand-stepped frames, so the tests can name the exact frames in which
 * a listener must run. They reach it through Driver(), where adds to the frame lists wait before
 * they count, or straight through the MainBehaviour component on its game object. CountTicks is
 * registered as a member of that component so that routines can be started by name. Other tests
 * follow the object and its lists through destruction, shut-down and changes from other threads.
 */
#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Engine/Console/Console.h"
#include "Engine/Core/Type.h"
#include "Engine/Scene/GameObject.h"
#include "UpdateDriverFixture.h"

namespace UpdateDriverTesting {

// A routine method of the driver's component, so the driver can start it by name.
int ticks = 0;
// Adds step once inside the starting call and once per frame after that, until stopped; the null
// yield waits for the next frame.
Engine::Routine CountTicks(int step) {
    for (;;) {
        ticks += step;
        co_yield nullptr;
    }
}

}  // namespace UpdateDriverTesting

ENGINE_REGISTER_MEMBER(RovuzoVurozarur::UpdateDriver::MainBehaviour, [] {
    Engine::Member member;
    member.Name = "CountTicks";
    member.IsStatic = false;
    member.Invoke = [](void*, std::span<std::any> args) -> std::any {
        // No argument gives a step of 1, and so does one that holds no int, because the pointer
        // form of any_cast then answers null; std::any(10) gives 10.
        const int* step = args.empty() ? nullptr : std::any_cast<int>(&args[0]);
        return UpdateDriverTesting::CountTicks(step ? *step : 1);
    };
    return member;
});

namespace UpdateDriverTesting {
namespace {

using UpdateDriver = DriverTest;

TEST_F(UpdateDriver, IsServedUnderItsInterfaceWithItsPersistentObject) {
    IUpdateDriver& driver = Driver();
    EXPECT_NE(dynamic_cast<RovuzoVurozarur::UpdateDriver*>(&driver), nullptr);
    ASSERT_TRUE(Behaviour());
    EXPECT_EQ(Behaviour()->gameObject().Name(), "[UpdateDriver]");
    EXPECT_EQ(Behaviour()->gameObject().scene().Name(), "DontDestroyOnLoad");
}

struct LatencyCase {
    const char* list;
    void (IUpdateDriver::*add)(const Listener&);
};

TEST_F(UpdateDriver, FrameListAddIsFirstCalledInTheNextFrame) {
    const std::vector<LatencyCase> cases = {
        {"update", &IUpdateDriver::AddUpdateListener},
        {"fixed update", &IUpdateDriver::AddFixedUpdateListener},
        {"late update", &IUpdateDriver::AddLateUpdateListener},
    };
    // Sized once and not grown, because the listeners hold the address of their recorder.
    std::vector<Recorder> recorders(cases.size());
    Frames(1);
    // The adds happen in the update stage, with that frame's late update still to come, yet none
    // may run before the next frame. If added is 5, three more frames reach 8 and each list must
    // show 6, 7, 8.
    int added = DuringNextFrame([&] {
        for (size_t i = 0; i < cases.size(); ++i) (Driver().*cases[i].add)(recorders[i].AsListener());
    });
    Frames(3);
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(recorders[i].frames, FramesFrom(added + 1)) << cases[i].list;
}

// Pause adds count at once, without a frame in between. Two equal entries make two calls; the
// removal takes one, which leaves the single false.
TEST_F(UpdateDriver, PauseListenerAddedTwiceIsCalledTwiceUntilRemovedOnce) {
    Recorder recorder;
    Driver().AddOnApplicationPauseListener(recorder.AsPauseListener());
    Driver().AddOnApplicationPauseListener(recorder.AsPauseListener());
    Engine::Application::SetPaused(true);
    EXPECT_EQ(recorder.pauses, (std::vector<bool>{true, true}));

    Driver().RemoveOnApplicationPauseListener(recorder.AsPauseListener());
    Engine::Application::SetPaused(false);
    EXPECT_EQ(recorder.pauses, (std::vector<bool>{true, true, false}));
}

TEST_F(UpdateDriver, ComponentCallsInAddOrderAndRemovesTheLastOccurrence) {
    std::vector<char> calls;
    auto f = Listener::FromCallable([&] { calls.push_back('f'); });
    auto g = Listener::FromCallable([&] { calls.push_back('g'); });
    Behaviour()->AddUpdateListener(f);
    Behaviour()->AddUpdateListener(g);
    Behaviour()->AddUpdateListener(f);
    // f, g, f becomes f, g; removing the first f would leave g, f.
    Behaviour()->RemoveUpdateListener(f);
    Behaviour()->RemoveUpdateListener(Listener::FromCallable([] {}));  // absent: nothing
    Frames(1);
    EXPECT_EQ(calls, (std::vector<char>{'f', 'g'}));
}

// The second 'a' shows that the list is kept and called again in the next frame, while 'c' is cut
// off both times.
TEST_F(UpdateDriver, ThrowingListenerEndsThatNotificationOnly) {
    Engine::Console::SetEcho(false);
    Engine::Console::Capture capture;
    std::vector<char> calls;
    Behaviour()->AddUpdateListener(Listener::FromCallable([&] { calls.push_back('a'); }));
    Behaviour()->AddUpdateListener(Listener::FromCallable([] { throw std::runtime_error("listener broke"); }));
    Behaviour()->AddUpdateListener(Listener::FromCallable([&] { calls.push_back('c'); }));
    Frames(2);
    Engine::Console::SetEcho(true);
    EXPECT_EQ(calls, (std::vector<char>{'a', 'a'}));
    EXPECT_TRUE(capture.Contains("listener broke", Engine::LogType::Error));
}

// A removal issued while the add still waits cancels it; otherwise a callback
// into an object that is gone by then would stay registered.
TEST_F(UpdateDriver, RemovalBeforeTheWaitingAddTakesEffectCancelsIt) {
    Recorder waiting, registered;
    int first = DuringNextFrame([&] {
        Driver().AddUpdateListener(waiting.AsListener());
        Driver().RemoveUpdateListener(waiting.AsListener());
        Driver().AddLateUpdateListener(registered.AsListener());
    });
    // If first is 5, this is frame 6 and the recorder must show 6, 7, 8. Losing the registered
    // entry instead could leave out 6, and cancelling nothing would note a frame twice.
    DuringNextFrame([&] {
        Driver().AddLateUpdateListener(registered.AsListener());     // a second add, still waiting...
        Driver().RemoveLateUpdateListener(registered.AsListener());  // ...is the one taken back
    });
    Frames(2);
    EXPECT_TRUE(waiting.frames.empty());
    EXPECT_EQ(registered.frames, FramesFrom(first + 1));  // once per frame
}

TEST_F(UpdateDriver, StartsRoutinesByNameAndIgnoresEmptyOnes) {
    ticks = 0;
    EXPECT_FALSE(Driver().StartRoutine(""));
    EXPECT_FALSE(Driver().StartRoutine(Engine::Routine()));
    Engine::RoutineHandle byName = Driver().StartRoutine("CountTicks");
    // The two starts add 1 and 10, and the next frame adds both again: 11, then 22. Stopping by
    // name ends both routines.
    Engine::RoutineHandle withValue = Driver().StartRoutine("CountTicks", std::any(10));
    EXPECT_TRUE(byName.IsRunning());
    EXPECT_EQ(ticks, 11);  // each first step runs inside its start
    Frames(1);
    EXPECT_EQ(ticks, 22);

    Driver().StopRoutine("CountTicks");
    Frames(1);
    EXPECT_EQ(ticks, 22);
    EXPECT_FALSE(withValue.IsRunning());
}

TEST_F(UpdateDriver, StopsDoNotMakeTheObjectButOtherOperationsMakeItAnew) {
    Recorder destroyed;
    Driver().AddDestroyListener(destroyed.AsListener());
    Engine::Destroy(Engine::Handle<Engine::GameObject>(&Behaviour()->gameObject()));
    Frames(1);
    EXPECT_EQ(destroyed.frames.size(), 1u);
    ASSERT_FALSE(Behaviour());

    // None of these has anything to act on, so none may create the object just to find that out;
    // the add below does create it.
    Driver().StopRoutine("CountTicks");
    Driver().StopRoutine(Engine::Routine());
    Driver().StopRoutine(Engine::RoutineHandle());
    Driver().StopAllRoutines();
    EXPECT_FALSE(Driver().StartRoutine(""));
    EXPECT_FALSE(Behaviour());

    Recorder second;
    Driver().AddDestroyListener(second.AsListener());
    ASSERT_TRUE(Behaviour());
    Engine::Destroy(Engine::Handle<Engine::GameObject>(&Behaviour()->gameObject()));
    Frames(1);
    EXPECT_EQ(destroyed.frames.size(), 1u);  // registered on the old object only
    EXPECT_EQ(second.frames.size(), 1u);
}

TEST_F(UpdateDriver, DrawGizmoOperationsOfTheDriverRegisterNothing) {
    Recorder viaDriver, viaComponent;
    Driver().AddOnDrawGizmosListener(viaDriver.AsListener());
    Driver().AddOnDrawGizmosSelectedListener(viaDriver.AsListener());
    Behaviour()->AddOnDrawGizmosListener(viaComponent.AsListener());
    // Called directly, once each: the single note shows that the component keeps its two gizmo
    // lists apart.
    Behaviour()->OnDrawGizmos();
    Behaviour()->OnDrawGizmosSelected();
    EXPECT_TRUE(viaDriver.frames.empty());
    EXPECT_EQ(viaComponent.frames.size(), 1u);
}

TEST_F(UpdateDriver, ShutdownEmptiesTheListsDropsWaitingAddsAndDestroysTheObject) {
    Recorder destroyed, updated, waiting;
    Driver().AddDestroyListener(destroyed.AsListener());
    Driver().AddUpdateListener(updated.AsListener());
    Frames(1);
    ASSERT_EQ(updated.frames.size(), 1u);
    Driver().AddUpdateListener(waiting.AsListener());
    // Taken before the shut-down, as the handle turns false once its object is gone. Calling
    // Driver() afterwards would make a new module.
    Engine::Handle<MainBehaviour> old = Behaviour();

    RovuzoVurozarur::ModuleSystem::Shutdown();
    Frames(2);
    EXPECT_FALSE(old);
    // The destroy listener stays silent although the object goes, so the lists must be emptied
    // before the destruction.
    EXPECT_TRUE(destroyed.frames.empty());
    EXPECT_EQ(updated.frames.size(), 1u);
    EXPECT_TRUE(waiting.frames.empty());
}

// The component's lists are swapped atomically, so other threads may change
// them while the main thread notifies; no change may be lost.
TEST_F(UpdateDriver, ListsChangedFromOtherThreadsWhileNotifyingLoseNoChange) {
    constexpr int kPerThread = 300;
    std::atomic<int> calls{0};
    std::vector<Listener> listeners[2];
    for (auto& own : listeners)
        for (int i = 0; i < kPerThread; ++i) own.push_back(Listener::FromCallable([&] { calls.fetch_add(1); }));
    MainBehaviour* behaviour = Behaviour().Get();
    Frames(1);

    std::atomic<int> running{2};
    auto work = [&](const std::vector<Listener>& own) {
        for (const Listener& l : own) behaviour->AddUpdateListener(l);
        for (int i = 0; i < kPerThread / 2; ++i) behaviour->RemoveUpdateListener(own[i]);
        running.fetch_sub(1);
    };
    std::thread first(work, std::cref(listeners[0])), second(work, std::cref(listeners[1]));
    while (running.load() > 0) Frames(1);
    first.join();
    second.join();

    // Counting starts over once both threads are done: 2 * (300 - 150) = 300 listeners remain,
    // each called once in this frame. A lost add would give fewer calls, a lost removal more.
    calls = 0;
    Frames(1);
    EXPECT_EQ(calls.load(), kPerThread);
}

}  // namespace
}  // namespace UpdateDriverTesting
