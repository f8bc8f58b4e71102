// A state machine's states, changes, data and destruction.
#include <gtest/gtest.h>

#include "FsmTestStates.h"
#include "RovuzoVurozarur/Runtime/Core/IUpdateModule.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/Module/FsmModule/IFsmModule.h"

using namespace RovuzoVurozarur;
using namespace FsmTest;

namespace {

using Events = std::vector<std::string>;

// Holds the owner and states as members so they outlive the machines made from them: TearDown
// shuts the module system down before the fixture itself is destroyed.
class Fsms : public ::testing::Test {
protected:
    void SetUp() override {
        // The event list is a global shared by the tests of the program, so entries of an earlier
        // test would otherwise show up in this one's comparisons.
        events.clear();
        module = ModuleSystem::GetModule<IFsmModule>();
    }
    void TearDown() override { ModuleSystem::Shutdown(); }

    // The order {a, b} matters: the expected init and destroy events and the state listing follow
    // it.
    IFsm<Owner> CreateWalker() { return module->CreateFsm<Owner>("walker", &owner, {a, b}); }

    IFsmModule* module = nullptr;
    Owner owner;
    std::shared_ptr<StateA> a = std::make_shared<StateA>();
    std::shared_ptr<StateB> b = std::make_shared<StateB>();
};

// Recording writes its entry before it calls the hook, so "X init" is logged even though this
// OnInit then throws.
struct ThrowingInit : Recording {
    ThrowingInit() : Recording("X") {
        onInit = [](Recording&, const IFsm<Owner>&) { throw std::runtime_error("init failed"); };
    }
};

struct CreateCase {
    const char* what;
    bool withOwner;
    // A factory rather than a ready list, so each case builds fresh states only when it runs.
    std::function<States()> states;
    const char* message;
    Events events;
};

}  // namespace

TEST_F(Fsms, AFailedCreateDestroysTheStatesItInitialisedAndLeavesNothing) {
    const std::vector<CreateCase> cases = {
        {"no owner", false, [] { return States{std::make_shared<StateA>()}; }, "FSM owner is invalid.", {}},
        {"no states", true, [] { return States{}; }, "FSM states is invalid.", {}},
        {"a null state",
         true,
         [] {
             // The null comes second on purpose: A is already initialised when it is found, so A
             // must be destroyed again.
             return States{std::make_shared<StateA>(), nullptr};
         },
         "FSM states is invalid.",
         {"A init", "A destroy"}},
        {"two of a class",
         true,
         [] {
             // The third state would record "2A init". That entry is absent from the expected
             // events, so the duplicate is refused before its OnInit runs.
             return States{std::make_shared<StateA>(), std::make_shared<StateB>(), std::make_shared<StateA>("2")};
         },
         "FSM 'FsmTest.Owner.walker' state 'FsmTest.StateA' is already exist.",
         {"A init", "B init", "A destroy", "B destroy"}},
        {"a failing OnInit",
         true,
         [] {
             // X gets no "X destroy", because its OnInit did not complete; only A, which finished
             // initialising, is destroyed.
             return States{std::make_shared<StateA>(), std::make_shared<ThrowingInit>()};
         },
         "init failed",
         {"A init", "X init", "A destroy"}},
    };
    for (const CreateCase& c : cases) {
        events.clear();
        // Every case uses the name "walker" again, so a failed create must not leave that name
        // taken for the next one.
        EXPECT_EQ(MessageOf([&] { module->CreateFsm<Owner>("walker", c.withOwner ? &owner : nullptr, c.states()); }),
                  c.message)
            << c.what;
        EXPECT_EQ(events, c.events) << c.what;
        EXPECT_EQ(module->Count(), 0) << c.what;
        EXPECT_EQ(MachinePool().UsingMemoryCount(), 0) << c.what << ": the machine went back to the pool";
    }
}

TEST_F(Fsms, AChangeLeavesTheOldStateThenEntersTheNewOne) {
    IFsm<Owner> fsm = CreateWalker();
    // Creating a machine only initialises its states; none is entered until Start.
    EXPECT_EQ(events, (Events{"A init", "B init"}));
    EXPECT_FALSE(fsm.IsRunning());
    fsm.Start<StateA>();
    // Update is reached through IUpdateModule, hence the cast. The two arguments differ so that
    // the check below shows state time grows by the first, 0.25, and not by the second, 0.5.
    dynamic_cast<IUpdateModule*>(module)->Update(0.25f, 0.5f);
    EXPECT_EQ(fsm.CurrentStateTime(), 0.25f);
    events.clear();

    a->ChangeState<StateB>(fsm);
    EXPECT_EQ(events, (Events{"A leave", "B enter"}));
    EXPECT_EQ(fsm.CurrentState(), b.get());
    EXPECT_EQ(fsm.LastState(), a.get());
    EXPECT_EQ(fsm.CurrentStateName(), "FsmTest.StateB");
    EXPECT_EQ(fsm.CurrentStateTime(), 0.0f);

    events.clear();
    // The change by run-time type takes the same path as the template form, and the target being
    // current already does not turn it into a no-op.
    b->ChangeState(fsm, &Engine::TypeOf<StateB>());
    EXPECT_EQ(events, (Events{"B leave", "B enter"})) << "a change to its own class leaves and re-enters";
}

TEST_F(Fsms, AChangeFromInsideOnEnterHappensAtOnce) {
    // The change is nested inside Start: "A enter" is recorded first, then the hook leaves A and
    // enters B before Start returns, so B is already current afterwards.
    a->onEnter = [](Recording& self, const IFsm<Owner>& fsm) { self.ChangeState<StateB>(fsm); };
    IFsm<Owner> fsm = CreateWalker();
    events.clear();
    fsm.Start(&Engine::TypeOf<StateA>());
    EXPECT_EQ(events, (Events{"A enter", "A leave", "B enter"}));
    EXPECT_EQ(fsm.CurrentState(), b.get());
}

TEST_F(Fsms, MisuseMessages) {
    IFsm<Owner> fsm = CreateWalker();
    // These run in order on one machine that has not started. The refused starts must leave it
    // that way, or Start<StateA> below would fail as already running. The last entry uses a
    // default-constructed handle that refers to no machine.
    const std::pair<const char*, std::function<void()>> beforeStart[] = {
        {"Current state is invalid.", [&] { a->ChangeState<StateB>(fsm); }},
        {"FSM 'FsmTest.Owner.walker' can not start state 'FsmTest.StateC' which is not exist.",
         [&] { fsm.Start<StateC>(); }},
        {"State type is invalid.", [&] { fsm.Start(nullptr); }},
        {"State type 'FsmTest.Owner' is invalid.", [&] { fsm.HasState(&Engine::TypeOf<Owner>()); }},
        {"Data name is invalid.", [&] { fsm.SetData("", 1); }},
        {"FSM is invalid.", [&] { a->ChangeState<StateB>(IFsm<Owner>()); }},
    };
    for (const auto& [message, act] : beforeStart) EXPECT_EQ(MessageOf(act), message);

    fsm.Start<StateA>();
    EXPECT_EQ(MessageOf([&] { fsm.Start<StateB>(); }), "FSM is running, can not start again.");
    EXPECT_EQ(MessageOf([&] { a->ChangeState<StateC>(fsm); }),
              "FSM 'FsmTest.Owner.walker' can not change state to 'FsmTest.StateC' which is not exist.");
    EXPECT_EQ(fsm.CurrentState(), a.get()) << "a refused change leaves the state current";
}

TEST_F(Fsms, DestroyLeavesForShutdownThenDestroysEveryStateInOrder) {
    IFsm<Owner> fsm = CreateWalker();
    fsm.Start<StateB>();
    events.clear();
    EXPECT_TRUE(module->DestroyFsm<Owner>("walker"));
    // B was current, so it alone is left, with the shutdown flag set, before any state is
    // destroyed. Destruction then follows creation order, not which state was active.
    EXPECT_EQ(events, (Events{"B leave shutdown", "A destroy", "B destroy"}));
    EXPECT_TRUE(fsm.IsDestroyed());
    EXPECT_EQ(module->Count(), 0);
    // Destroying a name that no longer exists answers false instead of throwing.
    EXPECT_FALSE(module->DestroyFsm<Owner>("walker"));
}

TEST_F(Fsms, DataIsKeptByName) {
    IFsm<Owner> fsm = CreateWalker();
    EXPECT_FALSE(fsm.HasData("x"));
    fsm.SetData("x", 5);
    EXPECT_TRUE(fsm.HasData("x"));
    EXPECT_EQ(fsm.GetData<int>("x"), 5);
    EXPECT_EQ(std::any_cast<int>(fsm.GetData("x")), 5);
    // Setting a name again replaces the value together with its type: the int 5 becomes a string.
    fsm.SetData("x", std::string("five"));
    EXPECT_EQ(fsm.GetData<std::string>("x"), "five");
    // A missing name reads as a default value through the typed getter, 0 for int, and as an empty
    // std::any through the untyped one; neither throws.
    EXPECT_EQ(fsm.GetData<int>("missing"), 0);
    EXPECT_FALSE(fsm.GetData("missing").has_value());
    EXPECT_TRUE(fsm.RemoveData("x"));
    EXPECT_FALSE(fsm.RemoveData("x"));
}

TEST_F(Fsms, StatesAreListedInTheOrderGiven) {
    IFsm<Owner> fsm = CreateWalker();
    EXPECT_EQ(fsm.GetAllStates(), (std::vector<FsmState<Owner>*>{a.get(), b.get()}));
    EXPECT_EQ(fsm.GetState<StateB>(), b.get());
    EXPECT_EQ(fsm.GetState<StateC>(), nullptr);
    EXPECT_TRUE(fsm.HasState(&Engine::TypeOf<StateA>()));
    EXPECT_EQ(fsm.FsmStateCount(), 2);
    EXPECT_EQ(fsm.Owner(), &owner);
}

TEST_F(Fsms, FullNameIsTheOwnerTypeWithThePointAndNameWhenNamed) {
    EXPECT_EQ(CreateWalker().FullName(), "FsmTest.Owner.walker");
    // Without a name the full name is the owner type alone, with no trailing point.
    EXPECT_EQ(module->CreateFsm<Owner>(&owner, {std::make_shared<StateA>()}).FullName(), "FsmTest.Owner");
}
