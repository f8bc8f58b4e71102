// The state-machine module: keys, the per-frame update and handles that
// outlive their machine.
#include <gtest/gtest.h>

#include "FsmTestStates.h"
#include "RovuzoVurozarur/Runtime/Core/IUpdateModule.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/Module/FsmModule/IFsmModule.h"

using namespace RovuzoVurozarur;
using namespace FsmTest;

namespace {

using Events = std::vector<std::string>;

// The recorded events are shared between tests and are therefore cleared at each start. The
// machines point to the fixture's owner, so the modules are shut down in TearDown, before the
// members are destroyed.
class FsmModules : public ::testing::Test {
protected:
    void SetUp() override {
        events.clear();
        module = ModuleSystem::GetModule<IFsmModule>();
    }
    void TearDown() override { ModuleSystem::Shutdown(); }

    // A running machine of one state labelled by its name.
    IFsm<Owner> Running(const std::string& name, Recording::Hook onUpdate = {}) {
        // The trailing space separates the name from the recorded event, as in "1 A update".
        auto state = std::make_shared<StateA>(name + " ");
        state->onUpdate = std::move(onUpdate);
        IFsm<Owner> fsm = module->CreateFsm<Owner>(name, &owner, {state});
        fsm.Start<StateA>();
        return fsm;
    }
    // The update belongs to another interface of the same module object, hence the cast.
    void Frame() { dynamic_cast<IUpdateModule*>(module)->Update(0.1f, 0.1f); }

    // Belongs to the module system and must not be used after its shutdown.
    IFsmModule* module = nullptr;
    Owner owner;
};

}  // namespace

TEST_F(FsmModules, IsServedAsTheFrameworkModuleOfPriorityOne) {
    auto* fsmModule = dynamic_cast<Module*>(module);
    ASSERT_NE(fsmModule, nullptr);
    EXPECT_EQ(Engine::TypeOfObject(*fsmModule).FullName(), "RovuzoVurozarur.FsmModule");
    EXPECT_EQ(fsmModule->Priority(), 1);
}

// The key is the owner's type together with the name, not the owner object: walker and runner
// share one owner. A query without a name asks for the unnamed machine, so it answers false
// although two machines exist. The list of all machines follows the order of creation.
TEST_F(FsmModules, OneMachinePerOwnerTypeAndName) {
    IFsm<Owner> walker = module->CreateFsm<Owner>("walker", &owner, {std::make_shared<StateA>()});
    EXPECT_EQ(MessageOf([&] { module->CreateFsm<Owner>("walker", &owner, {std::make_shared<StateA>()}); }),
              "Already exist FSM 'FsmTest.Owner.walker'.");
    IFsm<Owner> runner = module->CreateFsm<Owner>("runner", &owner, {std::make_shared<StateA>()});
    EXPECT_EQ(module->Count(), 2);
    EXPECT_TRUE(module->HasFsm<Owner>("walker"));
    EXPECT_FALSE(module->HasFsm<Owner>());
    EXPECT_TRUE(module->GetFsm<Owner>("runner") == runner);
    EXPECT_TRUE(module->GetFsm(&Engine::TypeOf<Owner>(), "walker") == walker);
    EXPECT_EQ(module->GetAllFsms(), (std::vector<FsmHandle>{walker, runner}));
    EXPECT_EQ(MessageOf([&] { module->HasFsm(nullptr); }), "Owner type is invalid.");
    EXPECT_EQ(MessageOf([&] { module->DestroyFsm(FsmHandle()); }), "FSM is invalid.");
}

TEST_F(FsmModules, AStaleHandleNeverReachesTheMachineThatReusesItsObject) {
    IFsm<Owner> first = Running("first");
    first.SetData("x", 1);
    ASSERT_TRUE(module->DestroyFsm(first));
    IFsm<Owner> second = Running("second");
    // Makes sure of the premise: had the second machine got an object of its own, the checks below
    // would say nothing about reuse.
    ASSERT_EQ(MachinePool().AddMemoryCount(), 1) << "the second machine reuses the first one's object";

    EXPECT_TRUE(first.IsDestroyed());
    EXPECT_FALSE(first);
    EXPECT_FALSE(first == second);
    // Queries through a stale handle give empty answers, and the full name shrinks to the owner
    // type. Starting the machine or setting data throws, while destroying it again answers false.
    EXPECT_EQ(first.Name(), "");
    EXPECT_EQ(first.FullName(), "FsmTest.Owner");
    EXPECT_EQ(first.Owner(), nullptr);
    EXPECT_EQ(first.CurrentState(), nullptr);
    EXPECT_FALSE(first.HasData("x"));
    EXPECT_FALSE(second.HasData("x")) << "data does not outlive its machine";
    EXPECT_EQ(MessageOf([&] { first.Start<StateA>(); }), "FSM is invalid.");
    EXPECT_EQ(MessageOf([&] { first.SetData("x", 2); }), "FSM is invalid.");
    EXPECT_FALSE(module->DestroyFsm(first)) << "already destroyed";
    EXPECT_TRUE(second.IsRunning());
    EXPECT_EQ(module->Count(), 1);
}

TEST_F(FsmModules, AFrameUpdatesTheMachinesThatExistedWhenItBegan) {
    // The first machine's update destroys the second and creates a fourth,
    // which takes the second one's pooled object.
    Running("1", [this](Recording&, const IFsm<Owner>&) {
        // The destruction succeeds only in the first frame, so the fourth machine is created once
        // and not again in the second frame.
        if (module->DestroyFsm<Owner>("2")) Running("4");
    });
    Running("2");
    Running("3");
    events.clear();
    Frame();
    // The fourth machine is initialised and entered at once, in the middle of the frame, but gets
    // its first update only in the next one, after the third machine, though it sits in the second
    // one's object. Four machines thus need three objects.
    EXPECT_EQ(events,
              (Events{"1 A update", "2 A leave shutdown", "2 A destroy", "4 A init", "4 A enter", "3 A update"}));
    EXPECT_EQ(MachinePool().AddMemoryCount(), 3);
    events.clear();
    Frame();
    EXPECT_EQ(events, (Events{"1 A update", "3 A update", "4 A update"}));
}

TEST_F(FsmModules, AMachineMayDestroyItselfFromItsUpdate) {
    IFsm<Owner> kept;
    Running("self", [this, &kept](Recording&, const IFsm<Owner>& fsm) {
        // Copied out so that the handle can be checked again after the frame, when the machine is
        // gone and another one uses its object.
        kept = fsm;
        module->DestroyFsm(fsm);
        Running("next");  // reuses the object while the old state still runs
        EXPECT_TRUE(fsm.IsDestroyed()) << "the running state's handle stays with its own machine";
    });
    Frame();
    EXPECT_TRUE(kept.IsDestroyed());
    // The one machine left is "next", created during the update.
    EXPECT_EQ(module->Count(), 1);
}

TEST_F(FsmModules, ShutdownDestroysEveryMachineInCreationOrder) {
    Running("1");
    Running("2");
    events.clear();
    // TearDown shuts the module system down once more, so a repeated shutdown has to be accepted.
    ModuleSystem::Shutdown();
    EXPECT_EQ(events, (Events{"1 A leave shutdown", "1 A destroy", "2 A leave shutdown", "2 A destroy"}));
}

TEST_F(FsmModules, DestroyingByAStaleHandleAnswersFalseAndLeavesTheOtherMachines) {
    IFsm<Owner> old = Running("old");
    ASSERT_TRUE(module->DestroyFsm(old));
    // A stale handle reads as unnamed: this machine has the key it would name.
    IFsm<Owner> unnamed = Running("");
    // Cleared so that an empty record proves that no state of the unnamed machine was left or
    // destroyed.
    events.clear();

    EXPECT_FALSE(module->DestroyFsm(old));
    // The cast picks the form for the untyped handle; both forms must tell a stale handle from the
    // unnamed machine instead of searching by its empty name.
    EXPECT_FALSE(module->DestroyFsm(static_cast<const FsmHandle&>(old)));
    EXPECT_TRUE(unnamed.IsRunning());
    EXPECT_EQ(module->Count(), 1);
    EXPECT_EQ(events, Events{});
    // An empty handle is misuse and throws, unlike a stale one, which answers false.
    EXPECT_EQ(MessageOf([&] { module->DestroyFsm(IFsm<Owner>()); }), "FSM is invalid.")
        << "a handle that never had a machine";
}
