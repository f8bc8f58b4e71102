// The entrance of the boot: the launcher text code of each language, the
// stored language applied (or kept), the launcher and window texts of its
// code loaded, and the stored audio settings, defaults included.
#include <gtest/gtest.h>

#include "Engine/Audio/AudioDevice.h"
#include "Engine/Localization/Localization.h"
#include "Engine/Prefs/Prefs.h"
#include "GameScripts/Procedure/ProcedureLaunch.h"
#include "GameScripts/Procedure/ProcedureSplash.h"
#include "Launcher/Scripts/LauncherMgr.h"
#include "ProcedureFixture.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Prefs.h"
#include "RovuzoVurozarur/Runtime/Module/AudioModule/IAudioModule.h"
#include "RovuzoVurozarur/Runtime/Module/LocalizationModule/ILocalizationModule.h"
#include "RovuzoVurozarur/Runtime/Module/RootModule.h"

namespace {

using namespace ProcedureTesting;
using Procedure::ProcedureLaunch;
using Procedure::ProcedureSplash;
using RovuzoVurozarur::Language;

// Languages without launcher texts of their own fall back to en, both kinds of Chinese among them.
// The two Portuguese variants share pt, and Japanese uses jp, not the ISO code ja.
TEST(LaunchTextCode, EachLanguageReadsTheResourceOfItsCode) {
    struct Case {
        Language language;
        const char* code;
    };
    for (const Case& c : {Case{Language::French, "fr"}, Case{Language::German, "de"}, Case{Language::Italian, "it"},
                          Case{Language::Japanese, "jp"}, Case{Language::Korean, "ko"},
                          Case{Language::PortugueseBrazil, "pt"}, Case{Language::PortuguesePortugal, "pt"},
                          Case{Language::Russian, "ru"}, Case{Language::Spanish, "es"}, Case{Language::English, "en"},
                          Case{Language::ChineseSimplified, "en"}, Case{Language::ChineseTraditional, "en"},
                          Case{Language::Unspecified, "en"}, Case{Language::Vietnamese, "en"}})
        EXPECT_EQ(ProcedureLaunch::LauncherTextCode(c.language), c.code) << static_cast<int>(c.language);
}

// The boot scene's parts the launch step works with: the root in English,
// the localization manager with the app's built-in table (English and
// ChineseSimplified), the audio settings and the app's launcher texts.
class Launch : public ProcedureTest {
protected:
    // Builds a small boot scene from the app's own resources. The files and settings are in place
    // before the objects are created, and the last step waits until the localization tables can be
    // used.
    void SetUp() override {
        ProcedureTest::SetUp();
        // The dummy device lets the audio module work on a machine without sound hardware.
        ASSERT_TRUE(Engine::AudioDevice::Open("dummy"));
        // Localization and launcher texts live for the whole process; without the resets, texts
        // loaded by an earlier test could satisfy the checks.
        Engine::Localization::ResetForTests();
        Launcher::LauncherMgr::ResetForTests();
        const fs::path app = fs::path(SHELL_SOURCE_DIR) / "app" / "Resources";
        for (const char* file : {"AudioMixer.json", "Localization/InnerLocalization.txt",
                                 "LoadTextJson/LoadText_en.json", "LoadTextJson/WindowText_en.json"}) {
            // Some of the names contain folders, and copy_file does not create them.
            fs::create_directories((root / "resources" / file).parent_path());
            fs::copy_file(app / file, root / "resources" / file);
        }
        Settings({{"audioSetting", "Settings/AudioSetting"}},
                 {{"Settings/AudioSetting", ReadText(app / "Settings" / "AudioSetting.json")}});
        Content();
        nlohmann::json objects = {{{"name", "Root"}, {"components", {{{"type", "RovuzoVurozarur.RootModule"}}}}},
                                  {{"name", "LocalizationManager"},
                                   {"components",
                                    {{{"type", "RovuzoVurozarur.LocalizationManager"},
                                      {"fields", {{"innerLocalizationCsv", "Localization/InnerLocalization"}}}}}}}};
        // Created in array order, so the root exists before the localization manager and before
        // RootModule::Instance() is used below.
        for (const auto& object : objects) Engine::Instantiate(Engine::ObjectTemplate(object, "boot"));
        // Pins the current language to English, the one the tests expect to stay wherever no
        // stored language applies.
        RootModule::Instance()->SetEditorLanguage(Language::English);
        // The module can exist before its table is loaded. ChineseSimplified comes from that
        // table, so finding it shows that the loading is done; the null check has to come first.
        ASSERT_TRUE(frames.Until("the localization module with its tables", [] {
            auto* localization = ModuleSystem::GetModule<ILocalizationModule>();
            return localization && localization->CheckLanguage("ChineseSimplified");
        }));
    }
    // The modules go before the audio device they play through is closed, and the base fixture is
    // torn down last.
    void TearDown() override {
        ModuleSystem::Shutdown();
        Launcher::LauncherMgr::ResetForTests();
        Engine::Localization::ResetForTests();
        Engine::AudioDevice::Close();
        ProcedureTest::TearDown();
    }
    // The launch step entered, on a fresh machine each time.
    void Enter() {
        // The first call creates the machine, later ones restart it with new state objects. That
        // lets one test go through the launch step several times, with other stored values each
        // time.
        if (procedures)
            procedures->RestartProcedure({std::make_shared<ProcedureLaunch>(), std::make_shared<ProcedureSplash>()});
        else
            Run<ProcedureLaunch, ProcedureSplash>();
        Engine::Application::StepFrame(kFrame);  // the root updates the modules: the first update moves on
        EXPECT_TRUE(In<ProcedureSplash>());
    }
    // Neither accessor checks for null: they hold only between the wait at the end of SetUp and
    // the shutdown in TearDown.
    static ILocalizationModule& Localization() { return *ModuleSystem::GetModule<ILocalizationModule>(); }
    static IAudioModule& Audio() { return *ModuleSystem::GetModule<IAudioModule>(); }
};

TEST_F(Launch, WithoutStoredLanguageTheCurrentOneStaysAndItsTextsLoad) {
    Enter();
    EXPECT_EQ(Localization().GetLanguage(), Language::English);
    // This text and the window title below come from the two English JSON files copied during
    // set-up, so they show that both were loaded.
    EXPECT_EQ(Launcher::LoadText::Instance().Label_Btn_Update, "OK");
    EXPECT_EQ(Launcher::WindowTexts::Find("Window_Notice_Title"), "Notice");
}

TEST_F(Launch, AStoredLanguageIsAppliedWhenTheTablesHaveIt) {
    struct Case {
        const char* stored;
        Language language;
    };
    // Klingon is no known language. Japanese is one, but the built-in table has no column for it,
    // so English stays in both cases.
    for (const Case& c : {Case{"ChineseSimplified", Language::ChineseSimplified}, Case{"Klingon", Language::English},
                          Case{"", Language::English}, Case{"Japanese", Language::English}}) {
        // The cases share one localization module; without this the ChineseSimplified of the first
        // case would still be current in the next.
        Localization().SetLanguage(Language::English, false);
        // Clears the texts of the previous round, so the OK found below was loaded by this one.
        Launcher::LoadText::ResetForTests();
        Engine::Prefs::SetString("Setting.Language", c.stored);
        Enter();
        EXPECT_EQ(Localization().GetLanguage(), c.language) << c.stored;
        // No code of its own for Chinese: the English launcher texts, as for every language without one.
        EXPECT_EQ(Launcher::LoadText::Instance().Label_Btn_Update, "OK") << c.stored;
    }
}

TEST_F(Launch, StoredAudioSettingsApplyAndMissingOnesMeanFullVolumeAndOn) {
    namespace Prefs = RovuzoVurozarur::Utility::Prefs;
    struct Case {
        const char* what;
        std::function<void()> store;
        float music, sound, uiSound;
        bool musicOn, soundOn, vibrate;
    };
    // The cases run in this order on one store, so the one that needs nothing stored has to come
    // first.
    const Case cases[] = {
        {"nothing stored", [] {}, 1, 1, 1, true, true, true},
        {"some stored",
         [] {
             Prefs::SetFloat("Setting.MusicVolume", 0.25f, true);
             Prefs::SetFloat("Setting.UISoundVolume", 0.5f, true);
             Prefs::SetBool("Setting.SoundMuted", false);  // an enable flag: off
             Prefs::SetBool("Setting.VibrateMuted", false);
         },
         0.25f, 1, 0.5f, true, false, false},
    };
    for (const Case& c : cases) {
        // Stored before the launch step is entered, as that is when the settings are read and
        // handed to the audio module.
        c.store();
        Enter();
        EXPECT_FLOAT_EQ(Audio().MusicVolume(), c.music) << c.what;
        // No case stores a sound volume, so the default of 1 has to come through even where other
        // settings are stored.
        EXPECT_FLOAT_EQ(Audio().SoundVolume(), c.sound) << c.what;
        EXPECT_FLOAT_EQ(Audio().UISoundVolume(), c.uiSound) << c.what;
        EXPECT_EQ(Audio().MusicEnable(), c.musicOn) << c.what;
        EXPECT_EQ(Audio().SoundEnable(), c.soundOn) << c.what;
        // Stays on in both cases: switching off the ordinary sounds with Setting.SoundMuted must
        // not silence those of the interface.
        EXPECT_TRUE(Audio().UISoundEnable()) << c.what;
        EXPECT_EQ(Audio().VibrateEnable(), c.vibrate) << c.what;
    }
}

}  // namespace
