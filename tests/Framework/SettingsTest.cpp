// The settings holder: its asset references, its instance search, and the
// hot-update settings asset.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Engine/App/Application.h"
#include "Engine/Core/Exception.h"
#include "Engine/Resources/Resources.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/ObjectTemplate.h"
#include "Engine/Scene/Objects.h"
#include "RovuzoVurozarur/Runtime/Core/Language.h"
#include "RovuzoVurozarur/Runtime/Module/Settings/Settings.h"
#include "tests/Framework/UtilityFileScratchDir.h"

using namespace RovuzoVurozarur;

namespace {

// Scenes store the language by number.
static_assert(static_cast<int>(Language::English) == 14);
// A change to the enum that shifts these numbers stops the build here, before stored scenes could
// silently read as another language.
static_assert(static_cast<int>(Language::Spanish) == 45);
static_assert(static_cast<int>(Language::Vietnamese) == 50);

// Application and resource state is global, so it is reset before and after each test. The
// settings files live in the scratch folder, which serves as the resource root.
class SettingsTest : public ScratchDir {
protected:
    void SetUp() override {
        ScratchDir::SetUp();
        Engine::Application::ResetForTests();
        // Asset references are looked up below this root and are written without the .json
        // extension, as in "Settings/Audio".
        Engine::Resources::SetRoot(root);
        Write(root / "Settings/Procedures.json",
              R"({"availableProcedureTypeNames": ["A.Launch", "A.Splash"], "entranceProcedureTypeName": "A.Launch"})");
        // Both numbers differ from the defaults of a new asset, which are Optional and Remote, so
        // reading them back as Force and StreamingAssets proves that the file was used.
        // HotUpdateAssemblies is left out on purpose to show its default surviving.
        Write(root / "Settings/Update.json",
              R"({"LogicMainDllName": "Logic.dll", "UpdateStyle": 1, "LoadResWayWebGL": 1})");
        // The single field is unknown to the asset type. It has to be ignored, and the asset still
        // has to load.
        Write(root / "Settings/Audio.json", R"({"fieldsOfALaterVersion": true})");
    }
    void TearDown() override {
        Engine::Application::ResetForTests();
        Engine::Resources::ResetForTests();
        ScratchDir::TearDown();
    }

    // Creates the component the way a scene does, from its type name and field values. The assets
    // are read during this call, so their files must be written before it.
    static Engine::Handle<Settings> Place(const nlohmann::json& fields) {
        // The outermost braces of the components value make an array with one object in it. With
        // one pair fewer, nlohmann::json would build an object from the type and fields pairs.
        nlohmann::json object = {{"name", "Settings"},
                                 {"components", {{{"type", "RovuzoVurozarur.Settings"}, {"fields", fields}}}}};
        return Engine::Instantiate(Engine::ObjectTemplate(object, "settings"))->GetComponent<Settings>();
    }
    static const nlohmann::json& AllThree() {
        static const nlohmann::json fields = {{"audioSetting", "Settings/Audio"},
                                              {"procedureSetting", "Settings/Procedures"},
                                              {"updateSetting", "Settings/Update"}};
        return fields;
    }
};

TEST_F(SettingsTest, ReadsTheAssetsItsFieldsReferTo) {
    Place(AllThree());

    ASSERT_NE(Settings::ProcedureSetting(), nullptr);
    EXPECT_EQ(Settings::ProcedureSetting()->availableProcedureTypeNames,
              (std::vector<std::string>{"A.Launch", "A.Splash"}));
    EXPECT_EQ(Settings::ProcedureSetting()->entranceProcedureTypeName, "A.Launch");
    ASSERT_NE(Settings::UpdateSetting(), nullptr);
    EXPECT_EQ(Settings::UpdateSetting()->LogicMainDllName, "Logic.dll");
    EXPECT_EQ(Settings::UpdateSetting()->UpdateStyle, UpdateStyle::Force);
    EXPECT_EQ(Settings::UpdateSetting()->GetLoadResWayWebGL(), LoadResWayWebGL::StreamingAssets);
    EXPECT_EQ(Settings::UpdateSetting()->HotUpdateAssemblies, std::vector<std::string>{"GameLogic.dll"})
        << "fields the file leaves out keep the new asset's values";
    EXPECT_NE(Settings::AudioSetting(), nullptr);
}

TEST_F(SettingsTest, ACopyOfTheComponentSharesItsAssets) {
    Engine::Handle<Settings> original = Place(AllThree());
    // Holding this pointer keeps the asset alive, so a freshly loaded asset cannot end up at the
    // same address and pass the comparison below by chance.
    std::shared_ptr<ProcedureSetting> procedures = Settings::ProcedureSetting();
    Engine::Handle<Engine::GameObject> copy =
        Engine::Instantiate(Engine::Handle<Engine::GameObject>(&original->gameObject()));
    // The original is destroyed at once, not at the end of a frame, so the search that follows can
    // only find the copy.
    Engine::DestroyImmediate(Engine::Handle<Engine::GameObject>(&original->gameObject()));

    EXPECT_EQ(Settings::Instance(), copy->GetComponent<Settings>());
    // Compares addresses, not contents: the copy has to refer to the same asset object, not to a
    // second one read from the file.
    EXPECT_EQ(Settings::ProcedureSetting(), procedures);
}

TEST_F(SettingsTest, AMissingAssetIsNoneAndLogged) {
    Engine::Console::Capture console;
    // Only one field is given, which covers two roads to null: a reference to a file that does not
    // exist, and a field with no reference.
    Place({{"procedureSetting", "Settings/Nowhere"}});

    EXPECT_EQ(Settings::ProcedureSetting(), nullptr);
    EXPECT_EQ(Settings::UpdateSetting(), nullptr) << "a field the scene leaves empty refers to nothing";
    EXPECT_TRUE(console.Contains("Can not find settings asset 'Settings/Nowhere' for 'procedureSetting'.",
                                 Engine::LogType::Error));
}

TEST_F(SettingsTest, AMalformedAssetFailsTheSceneRead) {
    // The file holds the number of the enum value, so even a correct name such as "Force" is
    // malformed.
    Write(root / "Settings/Broken.json", R"({"UpdateStyle": "Force"})");
    // A missing file is only logged, but a file with a wrong value throws out of the
    // instantiation.
    EXPECT_THROW(Place({{"updateSetting", "Settings/Broken"}}), Engine::FormatException);
    EXPECT_FALSE(Settings::Instance()) << "nothing of the failed read is left";
}

TEST_F(SettingsTest, InstanceSearchesTheSceneUntilItFindsOne) {
    // Finding nothing must not be remembered as the answer, or the component placed next would
    // stay unseen.
    EXPECT_FALSE(Settings::Instance());
    EXPECT_EQ(Settings::ProcedureSetting(), nullptr);

    Engine::Handle<Settings> first = Place(AllThree());
    EXPECT_EQ(Settings::Instance(), first);
    // The found instance is cached. Once it is destroyed the cache must count as empty and the
    // search must run again.
    Engine::DestroyImmediate(Engine::Handle<Engine::GameObject>(&first->gameObject()));
    Engine::Handle<Settings> second = Place(AllThree());
    EXPECT_EQ(Settings::Instance(), second) << "the cached one is gone";
}

// These values also fill in for fields that an asset file leaves out, so changing a default
// changes what such files mean.
TEST(UpdateSettingTest, ANewAssetHoldsTheDefaults) {
    UpdateSetting setting;
    EXPECT_TRUE(setting.Enable());
    EXPECT_EQ(setting.HotUpdateAssemblies, std::vector<std::string>{"GameLogic.dll"});
    // Asserted rather than expected, because the next line reads index 3 and a shorter list would
    // be read past its end.
    ASSERT_EQ(setting.AOTMetaAssemblies.size(), 6u);
    EXPECT_EQ(setting.AOTMetaAssemblies[3], "RovuzoVurozarur.Runtime.dll");
    EXPECT_EQ(setting.LogicMainDllName, "GameLogic.dll");
    EXPECT_EQ(setting.AssemblyTextAssetExtension, ".bytes");
    EXPECT_EQ(setting.AssemblyTextAssetPath, "AssetRaw/DLL");
    EXPECT_EQ(setting.UpdateStyle, UpdateStyle::Optional);
    EXPECT_EQ(setting.GetLoadResWayWebGL(), LoadResWayWebGL::Remote);
}

}  // namespace
