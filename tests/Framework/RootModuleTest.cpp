// The root component: its start-up against a scripted device, the helper
// installation, the game-speed states, low memory and the end of the framework.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "Engine/App/Application.h"
#include "Engine/Console/Console.h"
#include "Engine/Device/DeviceProfile.h"
#include "Engine/Loop/Time.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/ObjectTemplate.h"
#include "Engine/Scene/Objects.h"
#include "RovuzoVurozarur/Runtime/Core/GameTime/GameTime.h"
#include "RovuzoVurozarur/Runtime/Core/Log/DefaultLogHelper.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Converter.h"
#include "RovuzoVurozarur/Runtime/Extension/Json/DefaultJsonHelper.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/IResourceModule.h"
#include "RovuzoVurozarur/Runtime/Module/RootModule.h"
#include "tests/Framework/ObjectPoolTestSupport.h"

using namespace RovuzoVurozarur;

namespace RootModuleTest {

// Every instance writes to one journal, so the lines of a helper created by
// name can be read.
struct LogLine {
    FrameworkLogLevel level;
    std::string message;
    // Lets whole journals be compared with one EXPECT_EQ, level and text together.
    bool operator==(const LogLine&) const = default;
};
// Shared by all tests of the process, so it is emptied in the set-up, and again per case where a
// table of cases is run.
std::vector<LogLine> logLines;

// Has to stay default-constructible: the root creates its own instance from the class name, and
// the test never holds that one.
class RecordingLogHelper final : public FrameworkLog::ILogHelper {
public:
    void Log(FrameworkLogLevel level, std::string_view message) override {
        // Copied, because the view need not outlive the call.
        logLines.push_back({level, std::string(message)});
    }
};

class BracketTextHelper final : public Utility::Text::ITextHelper {
public:
    std::string Format(Utility::Text::FormatText format, std::span<const Utility::Text::FormatArg> args) override {
        // The brackets show who did the formatting: "{0}+{1}" with 1 and 2 gives "[1+2]" here and
        // "1+2" from the plain composite.
        return "[" + Utility::Text::Composite(format.View(), args) + "]";
    }
};

// A helper class the registry cannot create: it has no parameterless constructor.
class TextHelperWithArgument final : public Utility::Text::ITextHelper {
public:
    explicit TextHelperWithArgument(int) {}
    std::string Format(Utility::Text::FormatText, std::span<const Utility::Text::FormatArg>) override { return {}; }
};

// Records the frame times the module system hands it.
class ICountingModule {
public:
    // Besides safe deletion, a virtual member makes the interface polymorphic, which the cast from
    // it to CountingModule needs.
    virtual ~ICountingModule() = default;
};
class CountingModule final : public Module, public ICountingModule, public IUpdateModule {
public:
    void OnInit() override {}
    void Shutdown() override {}
    void Update(float elapseSeconds, float realElapseSeconds) override {
        // The first of each pair is game time, scaled by the game speed; the second is real time.
        updates.emplace_back(elapseSeconds, realElapseSeconds);
    }
    std::vector<std::pair<float, float>> updates;
};

// Sits after the root on its object and compares the frame clock with the
// engine's in each fixed step.
class FixedStepProbe final : public Engine::Behaviour {
public:
    // Counts instead of asserting, so the test can read the result once the frames are done.
    // `steps` tells a clock that matched from a probe that never ran.
    void FixedUpdate() override {
        // Compared exactly: the clock should carry the engine's own value, so even a rounding
        // difference counts as a mismatch.
        mismatches += GameTime::deltaTime != Engine::Time::DeltaTime() ? 1 : 0;
        ++steps;
    }
    int steps = 0;
    int mismatches = 0;
};

// Registration is what lets the scene fields below find these classes by names such as
// "RootModuleTest.BracketTextHelper".
ENGINE_REGISTER_CLASS(RecordingLogHelper, FrameworkLog::ILogHelper);
ENGINE_REGISTER_CLASS(BracketTextHelper, Utility::Text::ITextHelper);
// Registered although it can't be created, so that its name is found and the failure comes from
// the creation, which logs another message than an unknown name does.
ENGINE_REGISTER_CLASS(TextHelperWithArgument, Utility::Text::ITextHelper);
ENGINE_REGISTER_INTERFACE(ICountingModule);
ENGINE_REGISTER_CLASS(CountingModule, Module, ICountingModule, IUpdateModule);
ENGINE_REGISTER_COMPONENT(FixedStepProbe, Engine::Behaviour);

}  // namespace RootModuleTest

namespace {

using namespace RootModuleTest;

// Each test gets a reset application, an empty journal and a density of 0. The zero matters: a
// value above it later shows that a root's start got as far as recording the density.
class RootModuleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Application::ResetForTests();
        Utility::Converter::SetScreenDpi(0);
        logLines.clear();
        // Installed before any root exists, so errors logged before the root installs its own
        // helper reach the journal too.
        FrameworkLog::SetLogHelper(std::make_shared<RecordingLogHelper>());
        // Kept only to compare addresses; it must not be dereferenced, as a root's start may
        // replace the helper.
        jsonHelperBefore = Utility::Json::Detail::JsonHelper();
    }
    void TearDown() override {
        Engine::Application::ResetForTests();  // destroys the root, which shuts the modules down
        // Still needed after the reset above, since a case may ask for modules when its root is
        // already gone, and no root would end those.
        ModuleSystem::Shutdown();
        // Undoes UseDeviceDpi, whose density would otherwise carry over to the next test.
        Engine::DeviceProfile::Use(Engine::DeviceProfile{});
        Utility::Converter::SetScreenDpi(0);
        Utility::Text::SetTextHelper(nullptr);
        FrameworkLog::SetLogHelper(std::make_shared<DefaultLogHelper>());
        Utility::Json::SetJsonHelper(std::make_shared<DefaultJsonHelper>());
    }

    // A root as the scene holds it, not started yet; errors go to the journal
    // unless `fields` names another log helper.
    static Engine::Handle<RootModule> Place(nlohmann::json fields = nlohmann::json::object()) {
        nlohmann::json merged = {{"logHelperTypeName", "RootModuleTest.RecordingLogHelper"}};
        // `update` overwrites equal keys, so a case's own log helper name wins over the recording
        // one, and its other fields are added.
        merged.update(fields);
        // In these nested braces a list of string-first pairs becomes a JSON object and any other
        // list an array, so "components" is an array of two objects. The root comes first so that
        // the probe's fixed step sees the clock already advanced.
        nlohmann::json object = {{"name", "Root"},
                                 {"components",
                                  {{{"type", "RovuzoVurozarur.RootModule"}, {"fields", merged}},
                                   {{"type", "RootModuleTest.FixedStepProbe"}}}}};
        return Engine::Instantiate(Engine::ObjectTemplate(object, "root"))->GetComponent<RootModule>();
    }
    static Engine::Handle<RootModule> Started(nlohmann::json fields = nlohmann::json::object()) {
        Engine::Handle<RootModule> root = Place(std::move(fields));
        // Components start in the first frame, so the root has both started and been updated once
        // when this returns.
        Engine::Application::StepFrame(0.1f);
        return root;
    }
    static void UseDeviceDpi(float dpi) {
        Engine::DeviceProfile::Update([dpi](Engine::DeviceProfile& profile) { profile.screen.dpi = dpi; });
    }
    Utility::Json::IJsonHelper* jsonHelperBefore = nullptr;
};

// One start: the device density and scene fields going in, then what the engine, the converter and
// the root must report afterwards.
struct StartCase {
    const char* what;
    float deviceDpi;
    nlohmann::json fields;
    float screenDpi;
    int frameRate;
    float timeScale;
    bool runInBackground;
    int sleepTimeout;
    Language editorLanguage;
};

TEST_F(RootModuleFixture, StartAppliesItsSettingsToTheEngine) {
    // Empty fields show the component's own defaults: 120 frames, speed 1, never sleeping. A
    // density of 0 or below is replaced by 96, while 320 is taken as it is.
    const StartCase cases[] = {
        {"a new component on a device without density", 0, nlohmann::json::object(), 96, 120, 1, true,
         Engine::SleepTimeout::NeverSleep, Language::Unspecified},
        {"a negative density counts as none", -1, nlohmann::json::object(), 96, 120, 1, true,
         Engine::SleepTimeout::NeverSleep, Language::Unspecified},
        {"scene values on a 320 dpi device",
         320,
         {{"frameRate", 45},
          {"gameSpeed", 0.5},
          {"runInBackground", false},
          {"neverSleep", false},
          {"editorLanguage", 14}},
         320,
         45,
         0.5f,
         false,
         Engine::SleepTimeout::SystemSetting,
         Language::English},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs its own root and a cleared density, or the check before the start would
        // see the value left by the case before.
        Engine::Application::ResetForTests();
        Utility::Converter::SetScreenDpi(0);
        UseDeviceDpi(c.deviceDpi);

        Engine::Handle<RootModule> root = Place(c.fields);
        EXPECT_EQ(Utility::Converter::ScreenDpi(), 0) << "nothing before the start";
        Engine::Application::StepFrame(0.1f);

        EXPECT_EQ(RootModule::Instance(), root);
        EXPECT_EQ(Utility::Converter::ScreenDpi(), c.screenDpi);
        EXPECT_EQ(Engine::Application::TargetFrameRate(), c.frameRate);
        EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), c.timeScale);
        EXPECT_EQ(Engine::Application::RunInBackground(), c.runInBackground);
        EXPECT_EQ(Engine::Application::SleepTimeoutSetting(), c.sleepTimeout);
        EXPECT_EQ(root->EditorLanguage(), c.editorLanguage);
        // The frame clock keeps its count as a float, hence the cast; counts this small convert
        // exactly.
        EXPECT_EQ(GameTime::frameCount, static_cast<float>(Engine::Time::FrameCount())) << "the frame clock runs";
    }
}

TEST_F(RootModuleFixture, EveryFrameUpdatesTheModulesAndEveryStepAdvancesTheClock) {
    Engine::Handle<RootModule> root = Started({{"gameSpeed", 0.5}});
    // The module is first asked for after the starting frame, so that frame is not among its
    // updates and the two below give exactly two entries.
    auto* counting = dynamic_cast<CountingModule*>(ModuleSystem::GetModule<ICountingModule>());
    Engine::Application::StepFrame(0.1f);
    Engine::Application::StepFrame(0.2f);

    ASSERT_EQ(counting->updates.size(), 2u);
    // At speed 0.5 a frame of 0.1 s reaches the modules as 0.05 s of game time and 0.1 s of real
    // time.
    EXPECT_FLOAT_EQ(counting->updates[0].first, 0.05f);
    EXPECT_FLOAT_EQ(counting->updates[0].second, 0.1f);
    EXPECT_FLOAT_EQ(counting->updates[1].first, 0.1f);
    EXPECT_FLOAT_EQ(counting->updates[1].second, 0.2f);
    auto probe = root->gameObject().GetComponent<FixedStepProbe>();
    // Without at least one step, zero mismatches would prove nothing.
    EXPECT_GT(probe->steps, 0);
    EXPECT_EQ(probe->mismatches, 0) << "the clock is restarted in every fixed step";
}

// One set of helper names: the journal it must leave, whether the JSON helper was exchanged, and
// how far the start came.
struct HelperCase {
    const char* what;
    nlohmann::json fields;
    std::vector<LogLine> logged;
    bool jsonHelperReplaced;
    bool startFinished;        // the density was recorded, and what follows it
    const char* consoleError;  // what stopped the start, when something did
};

TEST_F(RootModuleFixture, HelpersAreInstalledByClassName) {
    const auto error = FrameworkLogLevel::Error;
    // A failing text or JSON helper is logged and the start goes on; an empty JSON name keeps the
    // present helper without a word. A failing log helper ends the start before the JSON helper
    // and the density, and its message goes to the console instead of the journal.
    const HelperCase cases[] = {
        {"the default helpers", nlohmann::json::object(), {}, true, true, nullptr},
        {"a text helper naming no class",
         {{"textHelperTypeName", "No.Such.TextHelper"}},
         {{error, "Can not find text helper type 'No.Such.TextHelper'."}},
         true,
         true,
         nullptr},
        {"a text helper that can not be created",
         {{"textHelperTypeName", "RootModuleTest.TextHelperWithArgument"}},
         {{error, "Can not create text helper instance 'RootModuleTest.TextHelperWithArgument'."}},
         true,
         true,
         nullptr},
        {"a JSON helper naming no class",
         {{"jsonHelperTypeName", "No.Such.JsonHelper"}},
         {{error, "Can not find JSON helper type 'No.Such.JsonHelper'."}},
         false,
         true,
         nullptr},
        {"an empty JSON helper name", {{"jsonHelperTypeName", ""}}, {}, false, true, nullptr},
        {"a log helper naming no class",
         {{"logHelperTypeName", "No.Such.LogHelper"}},
         {},
         false,
         false,
         "Can not find log helper type 'No.Such.LogHelper'."},
        {"a log helper class that is no log helper",
         {{"logHelperTypeName", "RovuzoVurozarur.DefaultTextHelper"}},
         {},
         false,
         false,
         "Unable to cast object of type 'RovuzoVurozarur.DefaultTextHelper'"},
    };
    for (const HelperCase& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::Application::ResetForTests();
        Utility::Converter::SetScreenDpi(0);
        logLines.clear();
        FrameworkLog::SetLogHelper(std::make_shared<RecordingLogHelper>());
        Utility::Json::SetJsonHelper(std::make_shared<DefaultJsonHelper>());
        // A fresh instance per case, remembered by address: the default helper a root installs is
        // of the same class, so only the address tells the two apart.
        Utility::Json::IJsonHelper* jsonHelper = Utility::Json::Detail::JsonHelper();
        // Opened before the start, whose failure is written to the console while Started runs.
        Engine::Console::Capture console;

        Started(c.fields);

        EXPECT_EQ(logLines, c.logged);
        EXPECT_EQ(Utility::Json::Detail::JsonHelper() != jsonHelper, c.jsonHelperReplaced);
        EXPECT_EQ(Utility::Converter::ScreenDpi() > 0, c.startFinished);
        // 120 is the component's default rate and no case overrides it, so it serves as a sign
        // that the start went past the density.
        EXPECT_EQ(Engine::Application::TargetFrameRate() == 120, c.startFinished);
        // Without an expected text the console is left unchecked; with one, it may arrive as an
        // exception or as an error.
        if (c.consoleError) {
            EXPECT_TRUE(console.Contains(c.consoleError, Engine::LogType::Exception) ||
                        console.Contains(c.consoleError, Engine::LogType::Error));
        }
    }
}

TEST_F(RootModuleFixture, NamedHelpersBecomeTheInstalledOnes) {
    Started({{"textHelperTypeName", "RootModuleTest.BracketTextHelper"}});
    EXPECT_EQ(Utility::Text::Format("{0}+{1}", 1, 2), "[1+2]");
    // This name comes from Place, which sets it unless a test gives another.
    EXPECT_NE(dynamic_cast<RecordingLogHelper*>(FrameworkLog::Detail::LogHelper()), nullptr);
    EXPECT_NE(Utility::Json::Detail::JsonHelper(), jsonHelperBefore);
}

// `act` gets a root started with default fields, thus running at speed 1. `gameSpeed` is expected
// from the root and from the engine's time scale alike.
struct SpeedCase {
    const char* what;
    std::function<void(RootModule&)> act;
    float gameSpeed;
    bool paused;
};

TEST_F(RootModuleFixture, GameSpeedStates) {
    const SpeedCase cases[] = {
        {"a negative speed is stored as 0 and pauses", [](RootModule& r) { r.SetGameSpeed(-2); }, 0, true},
        {"pausing twice remembers the first speed",
         [](RootModule& r) {
             r.SetGameSpeed(1.5f);
             r.PauseGame();
             // The game already stands at 0 here; storing that as the speed to return to would
             // lose the 1.5.
             r.PauseGame();
         },
         0, true},
        {"resuming restores the speed before the pause",
         [](RootModule& r) {
             r.SetGameSpeed(1.5f);
             r.PauseGame();
             r.PauseGame();
             // Brings back 1.5, which shows that the second pause did not overwrite it.
             r.ResumeGame();
         },
         1.5f, false},
        {"resuming while running changes nothing",
         [](RootModule& r) {
             r.SetGameSpeed(1.5f);
             r.ResumeGame();
         },
         1.5f, false},
        {"speed 0 pauses without remembering",
         [](RootModule& r) {
             r.SetGameSpeed(2);
             r.SetGameSpeed(0);
             // Setting 0 directly does not save the 2, so resuming falls back to 1.
             r.ResumeGame();
         },
         1, false},
        {"1.005 counts as normal speed",
         [](RootModule& r) {
             r.SetGameSpeed(1.005f);
             // Leaves 1.005 alone: a speed this close to 1 already passes for normal, so no exact
             // 1 is written.
             r.ResetNormalGameSpeed();
         },
         1.005f, false},
        {"reset to normal speed",
         [](RootModule& r) {
             r.SetGameSpeed(2);
             r.ResetNormalGameSpeed();
         },
         1, false},
        {"reset to normal speed while paused",
         [](RootModule& r) {
             r.PauseGame();
             // The reset ends the pause as well, because a game counts as paused by its speed of
             // 0.
             r.ResetNormalGameSpeed();
         },
         1, false},
    };
    for (const SpeedCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new root per case, so that no speed remembered by an earlier one can be resumed.
        Engine::Application::ResetForTests();
        Engine::Handle<RootModule> root = Started();
        c.act(*root);
        EXPECT_FLOAT_EQ(root->GameSpeed(), c.gameSpeed);
        EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), c.gameSpeed);
        EXPECT_EQ(root->IsGamePaused(), c.paused);
    }
}

TEST_F(RootModuleFixture, SettersReachTheEngine) {
    Engine::Handle<RootModule> root = Started();
    // Each setter here is given a value unlike the one in force, beginning with the defaults of
    // the start, so a call that did nothing would fail its check.
    root->SetNeverSleep(false);
    EXPECT_EQ(Engine::Application::SleepTimeoutSetting(), Engine::SleepTimeout::SystemSetting);
    root->SetNeverSleep(true);
    EXPECT_EQ(Engine::Application::SleepTimeoutSetting(), Engine::SleepTimeout::NeverSleep);
    root->SetFrameRate(30);
    EXPECT_EQ(Engine::Application::TargetFrameRate(), 30);
    root->SetRunInBackground(false);
    EXPECT_FALSE(Engine::Application::RunInBackground());
}

// Both sides of the low-memory path write to one journal, which makes their order testable.
// Arrange belongs after Started, so that the modules it fills are those the running root serves.
class RootModuleLowMemory : public RootModuleFixture {
protected:
    // A free object in a pool and a resource module whose forced unload is
    // written down, both in one journal.
    void Arrange() {
        auto* pools = ModuleSystem::GetModule<IObjectPoolModule>();
        auto* pooled = MemoryPool::Acquire<ObjectPoolTest::TestObject>();
        pooled->Initialize("free object", std::make_shared<ObjectPoolTest::Thing>(), 0);
        // A plain pointer into the fixture: the object writes there when it is released, so the
        // pools must be shut down before the fixture is destroyed, as the tear-down does.
        pooled->journal = &journal;
        // `false` registers the object as not in use, which makes it eligible for release; one in
        // use would have to stay.
        pools->CreateSingleSpawnObjectPool<ObjectPoolTest::TestObject>()->Register(pooled, false);
        ModuleSystem::GetModule<IResourceModule>()->SetForceUnloadUnusedAssetsAction(
            [this](bool performGCCollect) { journal.push_back(performGCCollect ? "unload, collect" : "unload"); });
    }

    std::vector<std::string> journal;
};

TEST_F(RootModuleLowMemory, PoolsReleaseTheirUnusedObjectsBeforeTheResourceModuleUnloads) {
    Started();
    Arrange();
    Engine::Application::RaiseLowMemory();
    // "collect" shows that the root asks for the forced unload with its collection flag set.
    EXPECT_EQ(journal, (std::vector<std::string>{"free object", "unload, collect"}));
}

TEST_F(RootModuleLowMemory, DestroyingTheRootShutsTheModulesDownAndEndsItsSubscription) {
    Engine::Handle<RootModule> root = Started();
    Arrange();
    // Counts shut-downs of the module system, so a rise of exactly 1 below means that the modules
    // were ended once and not twice.
    const std::uint64_t generation = ModuleSystem::Generation();

    root->Shutdown();
    EXPECT_EQ(ModuleSystem::Generation(), generation) << "destroying takes effect at the end of the frame";
    Engine::Application::StepFrame(0.1f);
    // The handle turns false once its object is destroyed, so `root` must not be used from here
    // on.
    EXPECT_FALSE(root);
    EXPECT_EQ(ModuleSystem::Generation(), generation + 1);
    // The "!" marks a release at shut-down; the same object let go on low memory writes its name
    // without it.
    EXPECT_EQ(journal, (std::vector<std::string>{"free object!"})) << "released at shut-down";

    journal.clear();
    // The shut-down took the earlier module and its action along, so asking again yields a new one
    // that needs its own. Were the root still subscribed, the signal would reach this module and
    // write "unload".
    ModuleSystem::GetModule<IResourceModule>()->SetForceUnloadUnusedAssetsAction(
        [this](bool) { journal.push_back("unload"); });
    Engine::Application::RaiseLowMemory();
    EXPECT_TRUE(journal.empty()) << "a destroyed root hears no low-memory signal";
}

TEST_F(RootModuleFixture, InstanceFindsARootThatHasNotStarted) {
    EXPECT_FALSE(RootModule::Instance());
    Engine::Handle<RootModule> root = Place();
    // No frame has run since Place, so the instance is found through the scene and does not depend
    // on the root's start.
    EXPECT_EQ(RootModule::Instance(), root);
    // Only marks the object; the frame stepped next carries out the destruction, after which no
    // root is found.
    Engine::Destroy(Engine::Handle<Engine::GameObject>(&root->gameObject()));
    Engine::Application::StepFrame(0.1f);
    EXPECT_FALSE(RootModule::Instance());
}

}  // namespace
