/*
 * Pins down the frame loop: the order of the stages, when components get their hooks, when
 * destroyed objects vanish, and what pausing, quitting and exceptions do. Recorder writes its
 * hooks with the frame number into a global list, and the tests step frames by hand and then
 * compare that list. The first stepped frame has number 1, so hooks that run before it carry 0.
 * The list and the Application are both shared, so the fixture starts every test from a fresh
 * state.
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

namespace LoopTest {

std::vector<std::string> events;

// Writes every hook it receives as "<tag>.<Hook>@<frame>".
struct Recorder : Engine::Behaviour {
    void Note(const std::string& hook) {
        // The tag is the same for all recorders, so two of them in one test could not be told
        // apart.
        events.push_back("r." + hook + "@" + std::to_string(Engine::Time::FrameCount()));
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Note("Quit"); }
};

// Fails in every Update it gets, to show that its neighbours on the same object still run.
struct Thrower : Engine::Behaviour {
    void Update() override { throw std::runtime_error("boom in update"); }
};

struct Spawner : Engine::Behaviour {
    Engine::Handle<Recorder> spawned;
    // Adds a component in the middle of the Update stage. The handle is the guard: it is empty on
    // the first call and set afterwards, so just one Recorder is made.
    void Update() override {
        if (spawned) return;
        spawned = gameObject().AddComponent<Recorder>();
    }
};

class Loop : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Application::ResetForTests();
        // Cleared after the reset, so that hooks set off by the reset itself do not end up in the
        // list.
        events.clear();
    }
    void TearDown() override { Engine::Application::ResetForTests(); }
};

bool Has(const std::string& event) { return std::find(events.begin(), events.end(), event) != events.end(); }

TEST_F(Loop, StagesRunInFrameOrder) {
    // The fixed step equals the frame time used below, so the second frame holds exactly one fixed
    // step.
    Engine::Time::SetFixedDeltaTime(0.02f);
    auto go = Engine::GameObject::Create("A");
    go->AddComponent<Recorder>();
    Engine::Application::StepFrame(0.02f);  // starts it; fixed steps reach started components only
    for (auto stage : {Engine::FrameStage::EarlyUpdate, Engine::FrameStage::FixedUpdate, Engine::FrameStage::Update,
                       Engine::FrameStage::LateUpdate, Engine::FrameStage::EndOfFrame})
        Engine::StageQueue::Post(stage,
                                 [stage] { events.push_back("queue" + std::to_string(static_cast<int>(stage))); });
    // Forgets the hooks of the first frame; the posted callbacks have not run yet.
    events.clear();
    Engine::Application::StepFrame(0.02f);
    // Callbacks do not all stand on the same side of the hooks: for FixedUpdate and LateUpdate the
    // queue runs after the components, for Update it runs before them.
    std::vector<std::string> expected = {"queue0",     "r.FixedUpdate@2", "queue1", "queue2",
                                         "r.Update@2", "r.LateUpdate@2",  "queue3", "queue4"};
    EXPECT_EQ(events, expected);
}

TEST_F(Loop, FixedStepsFollowTheAccumulatedTime) {
    Engine::Time::SetFixedDeltaTime(0.02f);
    auto go = Engine::GameObject::Create("A");
    go->AddComponent<Recorder>();
    Engine::Application::StepFrame(0.01f);  // below one fixed step
    Engine::Application::StepFrame(0.05f);  // 0.06 s in all: three steps
    EXPECT_FALSE(Has("r.FixedUpdate@1"));
    // The 0.01 s of the first frame is carried over. Without it, 0.05 s would hold only two steps
    // of 0.02 s.
    EXPECT_EQ(std::count(events.begin(), events.end(), "r.FixedUpdate@2"), 3);
}

TEST_F(Loop, AwakeAndOnEnableAtOnceStartBeforeFirstUpdate) {
    auto go = Engine::GameObject::Create("A");
    go->AddComponent<Recorder>();
    // Both hooks ran inside AddComponent, before any frame was stepped.
    EXPECT_EQ(events, (std::vector<std::string>{"r.Awake@0", "r.OnEnable@0"}));
    Engine::Application::StepFrame(0.016f);
    Engine::Application::StepFrame(0.016f);
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](auto& e) { return e.starts_with("r.Start"); }), 1);
    // If Start were missing, its search would give end() and the comparison would fail too.
    EXPECT_LT(std::find(events.begin(), events.end(), "r.Start@1"),
              std::find(events.begin(), events.end(), "r.Update@1"));
}

TEST_F(Loop, ComponentAddedDuringUpdateStartsNextFrame) {
    auto go = Engine::GameObject::Create("A");
    go->AddComponent<Spawner>();
    Engine::Application::StepFrame(0.016f);
    // Awake runs at once even in the middle of a stage, while Start and the first Update wait for
    // the next frame.
    EXPECT_TRUE(Has("r.Awake@1"));
    EXPECT_FALSE(Has("r.Start@1"));
    EXPECT_FALSE(Has("r.Update@1"));
    Engine::Application::StepFrame(0.016f);
    EXPECT_TRUE(Has("r.Start@2"));
    EXPECT_TRUE(Has("r.Update@2"));
}

TEST_F(Loop, DestroyTakesEffectAtEndOfFrameAndHandlesReadNone) {
    auto go = Engine::GameObject::Create("A");
    Engine::Handle<Recorder> recorder = go->AddComponent<Recorder>();
    Engine::Application::StepFrame(0.016f);
    bool aliveAtEndOfFrame = false;
    // Removal comes after the end-of-frame callbacks, so this one must still find the object
    // alive.
    Engine::StageQueue::Post(Engine::FrameStage::EndOfFrame, [&] { aliveAtEndOfFrame = static_cast<bool>(go); });
    Engine::Destroy(go);
    // Destroy only schedules the removal; the handle stays good until the frame has ended.
    EXPECT_TRUE(go);
    Engine::Application::StepFrame(0.016f);
    EXPECT_TRUE(aliveAtEndOfFrame);
    EXPECT_TRUE(Has("r.Update@2"));  // still updated in the frame of the Destroy call
    EXPECT_EQ(events[events.size() - 2], "r.OnDisable@2");
    EXPECT_EQ(events.back(), "r.OnDestroy@2");
    EXPECT_FALSE(go);
    EXPECT_FALSE(recorder);
    // Using a dead handle throws instead of reaching into an object that is gone.
    EXPECT_THROW(recorder->Note("x"), Engine::NullReferenceException);
}

TEST_F(Loop, HandleToAReusedSlotStaysNone) {
    auto first = Engine::GameObject::Create("first");
    Engine::DestroyImmediate(first);
    auto second = Engine::GameObject::Create("second");  // likely takes the freed slot
    // The old handle must not come alive again when a new object takes its slot, so the slot alone
    // cannot decide whether it is valid.
    EXPECT_FALSE(first);
    EXPECT_EQ(second->Name(), "second");
    EXPECT_FALSE(first == second);
}

TEST_F(Loop, ExceptionInOneCallbackIsLoggedAndOthersRun) {
    Engine::Console::Capture capture;
    auto go = Engine::GameObject::Create("Faulty");
    go->AddComponent<Thrower>();
    go->AddComponent<Recorder>();
    Engine::Application::StepFrame(0.016f);
    Engine::Application::StepFrame(0.016f);
    // The recorder was added after the thrower, so its Update in the same frame shows that the
    // exception stopped only its own callback.
    EXPECT_TRUE(Has("r.Update@1"));
    EXPECT_TRUE(Has("r.Update@2"));
    EXPECT_TRUE(capture.Contains("boom in update", Engine::LogType::Error));
    // The report names the component type, the hook and the object, which is enough to find the
    // source of the failure.
    EXPECT_TRUE(capture.Contains("LoopTest.Thrower.Update of 'Faulty'", Engine::LogType::Error));
}

TEST_F(Loop, DeactivationDisablesTheSubtreeAndReactivationDoesNotRestart) {
    auto parent = Engine::GameObject::Create("P");
    auto child = Engine::GameObject::Create("C");
    child->transform().SetParent(&parent->transform());
    child->AddComponent<Recorder>();
    Engine::Application::StepFrame(0.016f);
    parent->SetActive(false);
    // The child's own flag stays set; it counts as inactive only because its parent is.
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());
    // OnDisable runs inside SetActive. No new frame has begun, so it still carries the number 1.
    EXPECT_TRUE(Has("r.OnDisable@1"));
    Engine::Application::StepFrame(0.016f);
    EXPECT_FALSE(Has("r.Update@2"));
    parent->SetActive(true);
    Engine::Application::StepFrame(0.016f);
    EXPECT_TRUE(Has("r.Update@3"));
    // Neither Start nor Awake is repeated when the parent is activated again.
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](auto& e) { return e.starts_with("r.Start"); }), 1);
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](auto& e) { return e.starts_with("r.Awake"); }), 1);
}

TEST_F(Loop, ComponentOnInactiveObjectWakesWhenActivated) {
    auto go = Engine::GameObject::Create("A");
    go->SetActive(false);
    go->AddComponent<Recorder>();
    // On an inactive object AddComponent calls no hook; Awake is held back until the activation
    // below.
    EXPECT_TRUE(events.empty());
    go->SetActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"r.Awake@0", "r.OnEnable@0"}));
}

TEST_F(Loop, PauseAndQuitReachComponents) {
    auto go = Engine::GameObject::Create("A");
    go->AddComponent<Recorder>();
    Engine::Application::SetPaused(true);
    Engine::Application::SetPaused(false);
    Engine::Application::Quit();
    EXPECT_TRUE(Engine::Application::IsQuitRequested());
    Engine::Application::Shutdown();
    // Awake and OnEnable stand before these five entries, so the step back stays inside the list.
    std::vector<std::string> tail(events.end() - 5, events.end());
    // Quit is told to components while they are still enabled; only then are they disabled and
    // destroyed.
    EXPECT_EQ(tail,
              (std::vector<std::string>{"r.Pause@0", "r.Resume@0", "r.Quit@0", "r.OnDisable@0", "r.OnDestroy@0"}));
    EXPECT_FALSE(go);
}

TEST_F(Loop, RunEndsAfterTheGivenFramesOrOnQuit) {
    // At 1000 frames a second the loop waits at most about a millisecond per frame, which keeps
    // the test short.
    Engine::Application::SetTargetFrameRate(1000);
    auto go = Engine::GameObject::Create("A");
    go->AddComponent<Recorder>();
    EXPECT_EQ(Engine::Application::Run(3), 0);
    EXPECT_EQ(Engine::Time::FrameCount(), 3);
    // Components hear of the quit even when Run ends by its frame count and nobody called Quit.
    EXPECT_TRUE(Has("r.Quit@3"));

    Engine::Application::ResetForTests();
    // Set again, so that the test does not depend on the rate surviving the reset.
    Engine::Application::SetTargetFrameRate(1000);
    // Run has no frame limit here, so only this callback ends it. The quit falls in frame 1, and
    // its 7 becomes the return value.
    Engine::StageQueue::Post(Engine::FrameStage::Update, [] { Engine::Application::Quit(7); });
    EXPECT_EQ(Engine::Application::Run(), 7);
    EXPECT_EQ(Engine::Time::FrameCount(), 1);
}

TEST_F(Loop, LowMemoryListenersAreRemovedByIdentityAndFaultsIsolated) {
    int calls = 0;
    // Kept in a variable because removal goes by identity: the same delegate has to be handed
    // back, not a new one around an equal lambda.
    auto counting = Engine::Delegate<void()>::FromCallable([&] { ++calls; });
    auto failing = Engine::Delegate<void()>::FromCallable([] { throw std::runtime_error("no memory"); });
    // The failing listener goes in first, so the count of 1 below proves that the round went on
    // after its exception.
    Engine::Application::AddLowMemoryListener(failing);
    Engine::Application::AddLowMemoryListener(counting);
    Engine::Console::Capture capture;
    Engine::Application::RaiseLowMemory();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(capture.Contains("no memory", Engine::LogType::Error));
    Engine::Application::RemoveLowMemoryListener(counting);
    Engine::Application::RaiseLowMemory();
    // Still 1 after a second round, so the listener is really gone.
    EXPECT_EQ(calls, 1);
}

TEST_F(Loop, StepFrameInsideAFrameIsRefused) {
    bool refused = false;
    Engine::StageQueue::Post(Engine::FrameStage::Update, [&] {
        // Caught inside the callback, where the test can check the exception's type; outside it
        // would be up to the frame loop to deal with it.
        try {
            Engine::Application::StepFrame(0.016f);
        } catch (const Engine::InvalidOperationException&) {
            refused = true;
        }
    });
    Engine::Application::StepFrame(0.016f);
    // The flag also proves that the callback ran; a callback skipped by the loop would leave it
    // false.
    EXPECT_TRUE(refused);
}

}  // namespace LoopTest
