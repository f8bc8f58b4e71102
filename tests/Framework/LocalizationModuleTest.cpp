// The localization module as the boot scene holds it: a started root, the
// LocalizationManager with the app's built-in table (English and
// ChineseSimplified), and the resource module over the packed sample content,
// which holds the table "Localization_Japanese".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Localization/Localization.h"
#include "Engine/Localization/Localize.h"
#include "Engine/Resources/TextAsset.h"
#include "Engine/Scene/ObjectTemplate.h"
#include "Engine/Scene/Objects.h"
#include "ResourceTestSupport.h"
#include "RovuzoVurozarur/Runtime/Module/LocalizationModule/ILocalizationModule.h"
#include "RovuzoVurozarur/Runtime/Module/LocalizationModule/LocalizationManager.h"
#include "RovuzoVurozarur/Runtime/Module/RootModule.h"

namespace LocalizationModuleTest {
namespace {

using namespace ResourceTesting;

const std::vector<std::string> kBuiltIn = {"English", "ChineseSimplified"};

class LocalizationModuleTest : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        Engine::Localization::ResetForTests();
        fs::copy_file(fs::path(SHELL_SOURCE_DIR) / "app" / "Resources" / "Localization" / "InnerLocalization.txt",
                      root / "resources" / "InnerLocalization.txt");
        OfflineModule();
        nlohmann::json object = {{"name", "Root"}, {"components", {{{"type", "RovuzoVurozarur.RootModule"}}}}};
        auto rootModule = Engine::Instantiate(Engine::ObjectTemplate(object, "root"))->GetComponent<RootModule>();
        rootModule->SetEditorLanguage(Language::English);
        Frame();
        ASSERT_TRUE(RootModule::Instance());
    }
    void TearDown() override {
        Engine::Application::ResetForTests();
        Engine::Localization::ResetForTests();
        ResourceTest::TearDown();
    }

    // The boot scene's component, awake (the module registered), not started.
    Engine::Handle<LocalizationManager> Place() {
        nlohmann::json object = {{"name", "LocalizationManager"},
                                 {"components",
                                  {{{"type", "RovuzoVurozarur.LocalizationManager"},
                                    {"fields", {{"innerLocalizationCsv", "InnerLocalization"}}}}}}};
        manager =
            Engine::Instantiate(Engine::ObjectTemplate(object, "localization"))->GetComponent<LocalizationManager>();
        module = ModuleSystem::GetModule<ILocalizationModule>();
        return manager;
    }
    void Started() {
        Place();
        Frame();
    }
    static Engine::Handle<Engine::Localize> Label(const std::string& term) {
        nlohmann::json object = {{"name", "Label"},
                                 {"components", {{{"type", "Engine.Localize"}, {"fields", {{"term", term}}}}}}};
        return Engine::Instantiate(Engine::ObjectTemplate(object, "label"))->GetComponent<Engine::Localize>();
    }

    Engine::Handle<LocalizationManager> manager;
    ILocalizationModule* module = nullptr;
};

TEST_F(LocalizationModuleTest, StartImportsTheBuiltInTableInTheDefaultLanguage) {
    Started();
    EXPECT_EQ(manager->AllLanguage(), kBuiltIn);
    EXPECT_EQ(manager->CurrentLanguage(), "English");
    EXPECT_EQ(module->GetLanguage(), Language::English);
    EXPECT_EQ(Engine::Localization::GetTranslation("Launcher/Title"), "Tile Shell");
}

TEST_F(LocalizationModuleTest, LanguageSwitchRefreshesEveryLocalizedComponent) {
    Started();
    std::vector<Engine::Handle<Engine::Localize>> labels = {Label("Launcher/Title"), Label("Launcher/Title"),
                                                            Label("Launcher/Loading")};
    Frame();
    ASSERT_EQ(labels[0]->Translation(), "Tile Shell");
    ASSERT_TRUE(module->SetLanguage(Language::ChineseSimplified, false));
    EXPECT_EQ(labels[0]->Translation(), "方块外壳");
    EXPECT_EQ(labels[1]->Translation(), "方块外壳");
    EXPECT_EQ(labels[2]->Translation(), "加载中...");
}

TEST_F(LocalizationModuleTest, SetLanguageAnswersAtOnceWhileTheTableLoads) {
    Started();
    EXPECT_FALSE(module->SetLanguage("Japanese", false));
    EXPECT_EQ(manager->CurrentLanguage(), "English");
    EXPECT_FALSE(module->CheckLanguage("Japanese"));

    EXPECT_TRUE(module->SetLanguage("Japanese", true));
    EXPECT_EQ(manager->CurrentLanguage(), "English");  // still loading
    ASSERT_TRUE(frames.Until("the language switch", [&] { return manager->CurrentLanguage() == "Japanese"; }));
    EXPECT_TRUE(module->CheckLanguage("Japanese"));
    EXPECT_EQ(module->GetLanguage(), Language::Japanese);
    EXPECT_EQ(Engine::Localization::GetTranslation("Game/Play"), "プレイ");

    // By id into the imported languages.
    const int count = static_cast<int>(manager->AllLanguage().size());
    EXPECT_FALSE(module->SetLanguage(-1));
    EXPECT_FALSE(module->SetLanguage(count));
    EXPECT_TRUE(module->SetLanguage(1));
    EXPECT_EQ(manager->CurrentLanguage(), manager->AllLanguage()[1]);
    // A value without a registered name stands for English.
    EXPECT_TRUE(module->SetLanguage(Language::PortugueseBrazil, false));
    EXPECT_EQ(manager->CurrentLanguage(), "English");
}

TEST_F(LocalizationModuleTest, MissingTableKeepsTheLanguageAndTheHookLogsIt) {
    Started();
    ASSERT_TRUE(module->SetLanguage("ChineseSimplified", false));
    Engine::Console::Capture log;
    EXPECT_TRUE(module->SetLanguage("Korean", true));
    Frames(10);
    EXPECT_EQ(manager->CurrentLanguage(), "ChineseSimplified");
    EXPECT_FALSE(module->CheckLanguage("Korean"));

    EXPECT_EQ(Engine::Localization::LoadAsset("Localization_Korean", Engine::TypeOf<Engine::TextAsset>()), nullptr);
    EXPECT_TRUE(log.Contains("Localization could not load Localization_Korean  assetsType :TextAsset.",
                             Engine::LogType::Error));
}

// The launch procedure applies the stored language as soon as the boot scene
// is loaded, before the component's start: the built-in table is imported by
// then, and the start does not switch back to the default language.
TEST_F(LocalizationModuleTest, StoredLanguageAppliedBeforeTheComponentStartsIsKept) {
    Place();
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(module->SetLanguage("ChineseSimplified", false));
    EXPECT_EQ(manager->CurrentLanguage(), "ChineseSimplified");
    Frames(3);
    EXPECT_EQ(manager->CurrentLanguage(), "ChineseSimplified");
    EXPECT_EQ(manager->AllLanguage(), kBuiltIn);
}

// Each load of a table takes a use of its asset in the resource module's
// pool; a table loaded again gives the earlier use back.
TEST_F(LocalizationModuleTest, ReloadedTableGivesTheReplacedAssetBack) {
    Started();
    Finish(module->LoadLanguageTotalAsset("Localization_Japanese"));
    EXPECT_EQ(SpawnCount("Localization_Japanese"), 1);
    Finish(module->LoadLanguageTotalAsset("Localization_Japanese"));
    Finish(module->LoadLanguage("Japanese", true, false));
    EXPECT_EQ(SpawnCount("Localization_Japanese"), 1);
    EXPECT_EQ(manager->CurrentLanguage(), "Japanese");
    Engine::Destroy(Engine::Handle<Engine::Component>(manager));
    Frame();
    EXPECT_EQ(SpawnCount("Localization_Japanese"), 0);
}

}  // namespace
}  // namespace LocalizationModuleTest
