// The procedure module and the start-up from the procedure settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Console/Console.h"
#include "Engine/Resources/SettingsReader.h"
#include "Engine/Tasks/Forget.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/Module/ProcedureModule/ProcedureModule.h"
#include "RovuzoVurozarur/Runtime/Module/ProcedureModule/ProcedureSetting.h"
#include "tests/Engine/TaskFrameFixture.h"

using namespace RovuzoVurozarur;

namespace ProcedureTest {

// Shared by every Recording procedure, so one list shows the order of callbacks across procedures.
// It outlives each fixture, which is why SetUp clears it.
std::vector<std::string> events;

// Records its callbacks with the frame they ran in.
class Recording : public ProcedureBase {
protected:
    // Keeps the pointer and not a copy, so the label has to outlive the procedure; the subclasses
    // pass string literals.
    explicit Recording(const char* label) : _label(label) {}
    void OnInit(const IFsm<IProcedureModule>&) override { Record("init"); }
    void OnEnter(const IFsm<IProcedureModule>&) override { Record("enter"); }
    void OnUpdate(const IFsm<IProcedureModule>&, float, float) override { Record("update"); }
    // A leave caused by tearing the machine down gets its own text, so a test can tell it from an
    // ordinary change of procedure.
    void OnLeave(const IFsm<IProcedureModule>&, bool isShutdown) override {
        Record(isShutdown ? "leave shutdown" : "leave");
    }
    void OnDestroy(const IFsm<IProcedureModule>&) override { Record("destroy"); }

private:
    // An entry reads label, callback, frame, as in "Launch enter @2". Tests that never call Frame
    // before a callback see "@0".
    void Record(const char* callback) {
        events.push_back(std::string(_label) + " " + callback + " @" + std::to_string(Engine::Time::FrameCount()));
    }
    const char* _label;
};

struct Launch : Recording {
    Launch() : Recording("Launch") {}
};
struct Splash : Recording {
    Splash() : Recording("Splash") {}
};
// Registered below without ProcedureBase as its base: its name resolves to a type, but no
// procedure can be made from it.
struct NotAProcedure {};

// Registration is what lets a setting name these types by text, as in "ProcedureTest.Launch".
ENGINE_REGISTER_CLASS(Launch, ProcedureBase);
ENGINE_REGISTER_CLASS(Splash, ProcedureBase);
ENGINE_REGISTER_CLASS(NotAProcedure);

}  // namespace ProcedureTest

namespace {

using namespace ProcedureTest;
using Events = std::vector<std::string>;

class Procedures : public TaskFrameTest {
protected:
    void SetUp() override {
        TaskFrameTest::SetUp();
        events.clear();
        procedureModule = ModuleSystem::GetModule<IProcedureModule>();
    }
    // The modules go down while the frame support still stands, the reverse of the order in SetUp.
    void TearDown() override {
        ModuleSystem::Shutdown();
        TaskFrameTest::TearDown();
    }

    // A frame as the root component runs it: the modules, then the stages.
    void Frame() {
        // Waiting tasks resume in StepFrame, before the modules update. A start-up that waited a
        // frame therefore enters its entrance and gets its first update in the same frame.
        StepFrame();
        ModuleSystem::Update(0.1f, 0.1f);
    }

    // Fills the setting from JSON through the settings reader, so the two key names here have to
    // match what that reader expects.
    static ProcedureSetting Setting(std::vector<std::string> names, std::string entrance) {
        ProcedureSetting setting;
        Engine::Settings::Read(
            nlohmann::json{{"availableProcedureTypeNames", names}, {"entranceProcedureTypeName", entrance}}, setting);
        return setting;
    }

    // Turns a thrown FrameworkException into its text, so that one comparison covers both the
    // throw and the message. Other exception types pass through and fail the test.
    template <class Act>
    static std::string MessageOf(Act act) {
        try {
            act();
        } catch (const FrameworkException& e) {
            return e.Message();
        }
        return "nothing thrown";
    }

    IProcedureModule* procedureModule = nullptr;
};

}  // namespace

// The tests hold the module by its interface; the cast crosses to the Module side of the same
// object, where the priority is read.
TEST_F(Procedures, IsServedAsTheFrameworkModuleOfPriorityMinusTwo) {
    auto* module = dynamic_cast<Module*>(procedureModule);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(Engine::TypeOfObject(*module).FullName(), "RovuzoVurozarur.ProcedureModule");
    EXPECT_EQ(module->Priority(), -2);
}

TEST_F(Procedures, TheEntranceIsEnteredOneFrameAfterEveryProcedureWasInitialised) {
    ProcedureSetting setting = Setting({"ProcedureTest.Launch", "ProcedureTest.Splash"}, "ProcedureTest.Launch");
    // The time can be read before anything was started and is then zero.
    EXPECT_EQ(setting.CurrentProcedureTime(), 0.0f);
    // Moves the counter to 1, so that initialising (@1) and entering (@2) carry different frame
    // numbers.
    Frame();
    Engine::Task<> startUp = setting.StartProcedure();
    EXPECT_FALSE(startUp.IsCompleted());
    // Both procedures are initialised inside the StartProcedure call itself, in the order of the
    // names; only the entering waits for the next frame.
    EXPECT_EQ(events, (Events{"Launch init @1", "Splash init @1"}));
    EXPECT_EQ(setting.CurrentProcedure(), nullptr) << "initialised, not started";

    Frame();
    EXPECT_TRUE(startUp.IsCompletedSuccessfully());
    EXPECT_EQ(events, (Events{"Launch init @1", "Splash init @1", "Launch enter @2", "Launch update @2"}));
    EXPECT_EQ(setting.CurrentProcedure(), procedureModule->GetProcedure<Launch>());
    // The machine carries the full name of its owner type, the interface, and not that of the
    // implementing class.
    EXPECT_EQ(ModuleSystem::GetModule<IFsmModule>()->GetFsm<IProcedureModule>().FullName(),
              "RovuzoVurozarur.IProcedureModule");
}

TEST_F(Procedures, ASettingThatOutlivesAShutDownStartsOnTheNewModule) {
    ProcedureSetting setting = Setting({"ProcedureTest.Launch"}, "ProcedureTest.Launch");
    // The task is dropped on purpose; the outcome is read through CurrentProcedure instead.
    Engine::Forget(setting.StartProcedure());
    Frame();
    ASSERT_NE(setting.CurrentProcedure(), nullptr);

    ModuleSystem::Shutdown();
    EXPECT_EQ(setting.CurrentProcedure(), nullptr) << "the module it held is gone";
    // Starting again has to fetch the module anew: the one from before the shut-down no longer
    // exists, and the last check compares against the new one.
    Engine::Forget(setting.StartProcedure());
    Frame();
    EXPECT_EQ(setting.CurrentProcedure(), ModuleSystem::GetModule<IProcedureModule>()->GetProcedure<Launch>());
}

TEST_F(Procedures, AStartUpThatCannotBuildItsProceduresLogsAndInitialisesNothing) {
    struct Case {
        std::vector<std::string> names;
        std::string entrance;
        const char* error;
        Events events;
    };
    // Each row fails at a later step: a name without a type, a type that is no procedure, then an
    // entrance that is missing from a list that could be built. In the first row Launch is valid,
    // yet it must not be initialised either.
    const std::vector<Case> cases = {
        {{"ProcedureTest.Launch", "ProcedureTest.Missing"},
         "ProcedureTest.Launch",
         "Can not find procedure type 'ProcedureTest.Missing'.",
         {}},
        {{"ProcedureTest.NotAProcedure"},
         "ProcedureTest.NotAProcedure",
         "Can not create procedure instance 'ProcedureTest.NotAProcedure'.",
         {}},
        {{"ProcedureTest.Launch", "ProcedureTest.Splash"}, "ProcedureTest.Other", "Entrance procedure is invalid.", {}},
    };
    // The errors below are expected, so they are kept off the console; the capture still sees
    // them.
    Engine::Console::SetEcho(false);
    for (const Case& c : cases) {
        events.clear();
        // Made anew for each row and before the start-up, so an error logged by an earlier row
        // cannot satisfy this one.
        Engine::Console::Capture capture;
        ProcedureSetting setting = Setting(c.names, c.entrance);
        Engine::Task<> startUp = setting.StartProcedure();
        Frame();
        // The failure is logged and not carried by the task, which still completes successfully.
        EXPECT_TRUE(startUp.IsCompletedSuccessfully()) << c.error;
        EXPECT_TRUE(capture.Contains(c.error, Engine::LogType::Error)) << c.error;
        EXPECT_EQ(events, c.events) << "no procedure is initialised: " << c.error;
        EXPECT_EQ(MessageOf([&] { procedureModule->CurrentProcedure(); }), "You must initialize procedure first.");
        // The setting passes on the module's exception here, whereas after a shut-down it returns
        // null.
        EXPECT_EQ(MessageOf([&] { setting.CurrentProcedure(); }), "You must initialize procedure first.");
    }
    Engine::Console::SetEcho(true);
}

TEST_F(Procedures, RestartReplacesTheMachineAndStartsTheFirstProcedure) {
    EXPECT_FALSE(procedureModule->RestartProcedure({std::make_shared<Launch>()})) << "nothing to restart yet";
    procedureModule->Initialize(ModuleSystem::GetModule<IFsmModule>(), {std::make_shared<Launch>()});
    procedureModule->StartProcedure<Launch>();
    // Drops the entries of the first start, so the list below holds only what the restart calls
    // cause.
    events.clear();

    // An empty list is refused before the running machine is touched: the next events still begin
    // with Launch being left.
    EXPECT_EQ(MessageOf([&] { procedureModule->RestartProcedure({}); }),
              "RestartProcedure Failed procedures is invalid.");
    // The old machine is left and destroyed before the new procedures are initialised, and the
    // first in the list is entered. It all happens within the call, so every entry says "@0".
    EXPECT_TRUE(procedureModule->RestartProcedure({std::make_shared<Splash>(), std::make_shared<Launch>()}));
    EXPECT_EQ(events, (Events{"Launch leave shutdown @0", "Launch destroy @0", "Splash init @0", "Launch init @0",
                              "Splash enter @0"}));
    EXPECT_EQ(procedureModule->CurrentProcedure(), procedureModule->GetProcedure<Splash>());
}

TEST_F(Procedures, AFailedRestartLeavesTheModuleNotInitialised) {
    procedureModule->Initialize(ModuleSystem::GetModule<IFsmModule>(), {std::make_shared<Launch>()});
    procedureModule->StartProcedure(&Engine::TypeOf<Launch>());
    // The duplicate Splash is found only while the new machine is built, when the old one is
    // already gone. That leaves no machine at all, as the count of zero below confirms.
    EXPECT_EQ(MessageOf([&] {
                  procedureModule->RestartProcedure({std::make_shared<Splash>(), std::make_shared<Splash>()});
              }),
              "FSM 'RovuzoVurozarur.IProcedureModule' state 'ProcedureTest.Splash' is already exist.");
    EXPECT_EQ(MessageOf([&] { procedureModule->CurrentProcedure(); }), "You must initialize procedure first.");
    EXPECT_EQ(MessageOf([&] { procedureModule->HasProcedure<Launch>(); }), "You must initialize procedure first.");
    EXPECT_EQ(ModuleSystem::GetModule<IFsmModule>()->Count(), 0);
}

TEST_F(Procedures, InitializeNeedsTheStateMachineModule) {
    EXPECT_EQ(MessageOf([&] { procedureModule->Initialize(nullptr, {std::make_shared<Launch>()}); }),
              "FSM manager is invalid.");
}

// Launch is initialised and the start-up is waiting for the next frame when its module is shut
// down. On resuming it must notice this and not enter Launch on the fresh module.
TEST_F(Procedures, AShutDownDuringTheStartUpsWaitEndsItWithAnError) {
    ProcedureSetting setting = Setting({"ProcedureTest.Launch"}, "ProcedureTest.Launch");
    Engine::Task<> startUp = setting.StartProcedure();
    ModuleSystem::Shutdown();
    ModuleSystem::GetModule<IProcedureModule>();  // a fresh module that this start-up never initialised
    // Drops the entries from initialising and from the shut-down, so that any later entry would
    // mean something was entered.
    events.clear();

    Engine::Console::SetEcho(false);
    Engine::Console::Capture capture;
    Frame();
    Engine::Console::SetEcho(true);
    EXPECT_TRUE(startUp.IsCompletedSuccessfully());
    EXPECT_TRUE(capture.Contains("Procedure manager was shut down before the entrance procedure could start.",
                                 Engine::LogType::Error));
    EXPECT_EQ(events, Events{}) << "nothing entered";
    // Null and not an exception: the setting has not taken up the fresh module, which it does only
    // when started again.
    EXPECT_EQ(setting.CurrentProcedure(), nullptr);
}
