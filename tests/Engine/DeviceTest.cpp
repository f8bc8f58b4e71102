/*
 * Checks how a device profile, whether loaded from JSON, handed over whole or edited in place,
 * shows up in the static readers Screen and SystemInfo. The profile in use is shared by the whole
 * process, so the fixture resets it on both sides of a test. Facts go in through LoadFile, Use or
 * Update and are read back through the readers. A file that is refused must leave the profile in
 * use as it was. The clipboard and the names of the system languages are checked here too.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "Engine/Console/Console.h"
#include "Engine/Device/Clipboard.h"
#include "Engine/Device/DeviceProfile.h"
#include "tests/Support/ScratchDir.h"

namespace fs = std::filesystem;
using namespace Engine;

namespace {

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override { DeviceProfile::ResetForTests(); }
    void TearDown() override { DeviceProfile::ResetForTests(); }
    // The temporary stream dies at the end of the statement, which flushes and closes the file
    // before LoadFile opens it.
    void WriteProfile(const std::string& json) { std::ofstream(file) << json; }

    // Keep this above `file`: members are initialised in order, and the path is built from it.
    TestSupport::ScratchDir scratch{"device"};
    fs::path file = scratch / "device.json";
};

TEST_F(DeviceTest, AProfileFileSetsTheFactsItNamesAndKeepsTheDefaults) {
    // The dpi of 0 must be taken as a given value, not as an absent one. The safe area names only
    // y, and futureFact is a key that must not fail the load.
    WriteProfile(R"({"screen": {"width": 1600, "height": 2560, "dpi": 0, "orientation": "LandscapeLeft",
                                "safeArea": {"y": 40}},
                     "device": {"model": "Tablet X", "processorCount": 4, "futureFact": 1},
                     "locale": {"systemLanguage": "ChineseTraditional", "culture": "zh-Hant-TW"},
                     "network": {"reachability": "ReachableViaCarrierDataNetwork"}})");
    ASSERT_TRUE(DeviceProfile::LoadFile(file));

    EXPECT_EQ(Screen::Width(), 1600);
    EXPECT_EQ(Screen::Height(), 2560);
    EXPECT_EQ(Screen::Dpi(), 0.0f);
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::LandscapeLeft);
    // Only y comes from the file. The other three numbers are defaults and are not refitted to the
    // 1600 by 2560 screen.
    EXPECT_EQ(Screen::SafeArea(), (ScreenRect{0, 40, 1080, 2310}));
    EXPECT_EQ(Screen::RefreshRate(), 60);
    EXPECT_EQ(SystemInfo::DeviceModel(), "Tablet X");
    EXPECT_EQ(SystemInfo::ProcessorCount(), 4);
    // A freshly built profile holds the defaults, so no system name is written out here.
    EXPECT_EQ(SystemInfo::OperatingSystem(), DeviceProfile().device.operatingSystem);
    EXPECT_EQ(SystemInfo::SystemLanguage(), SystemLanguage::ChineseTraditional);
    EXPECT_EQ(SystemInfo::RegionName(), "TW");
    EXPECT_EQ(SystemInfo::InternetReachability(), InternetReachability::ReachableViaCarrierDataNetwork);
}

TEST_F(DeviceTest, ABadProfileFileIsReportedAndTheProfileInUseStays) {
    // The width 720 marks the profile in use; reading it after each case shows that the failed
    // load changed nothing.
    DeviceProfile::Update([](DeviceProfile& profile) { profile.screen.width = 720; });
    struct Case {
        const char* json;  // null: no file at all
        const char* expected;
    };
    for (const Case& c : {Case{nullptr, "cannot be read"}, Case{R"({"screen": )", "is invalid"},
                          Case{R"({"screen": {"width": "wide"}})", "screen.width: type must be number"},
                          Case{R"({"screen": {"orientation": "Sideways"}})",
                               "screen.orientation: 'Sideways' is not a screen orientation"},
                          Case{R"({"locale": {"systemLanguage": 10}})",
                               "locale.systemLanguage: must be the name of a system language, but is number"}}) {
        // Removing a file that does not exist is no error, so this also works on the first pass,
        // where nothing was written yet.
        fs::remove(file);
        if (c.json) WriteProfile(c.json);
        Console::Capture capture;
        EXPECT_FALSE(DeviceProfile::LoadFile(file)) << c.expected;
        EXPECT_TRUE(capture.Contains(c.expected, LogType::Error)) << c.expected;
        EXPECT_EQ(Screen::Width(), 720) << c.expected;
    }
}

TEST_F(DeviceTest, ScriptedFactsReachEveryReader) {
    DeviceProfile profile;
    profile.network.reachability = InternetReachability::NotReachable;
    profile.device.graphicsMemorySize = 512;
    DeviceProfile::Use(profile);
    EXPECT_EQ(SystemInfo::InternetReachability(), InternetReachability::NotReachable);
    EXPECT_EQ(SystemInfo::GraphicsMemorySize(), 512);

    Screen::SetSleepTimeout(Screen::NeverSleep);
    EXPECT_EQ(Screen::SleepTimeout(), -1);
    EXPECT_EQ(DeviceProfile::Current().screen.sleepTimeout, -1);

    Clipboard::SetText("copied value");
    EXPECT_EQ(Clipboard::Text(), "copied value");
    // The fixture resets only the profile, so the clipboard is emptied by hand.
    Clipboard::SetText("");
}

TEST_F(DeviceTest, TheRegionIsTheCulturesTwoLetterPart) {
    // A script part such as Hant is passed over, an underscore separates as well as a hyphen, and
    // lower case is raised. The three digits of es-419 are no two-letter region and give nothing.
    for (auto [culture, region] :
         {std::pair{"en-US", "US"}, {"zh-Hant-TW", "TW"}, {"de_de", "DE"}, {"en", ""}, {"", ""}, {"es-419", ""}}) {
        DeviceProfile::Update([culture = culture](DeviceProfile& profile) { profile.locale.culture = culture; });
        EXPECT_EQ(SystemInfo::RegionName(), region) << culture;
    }
}

TEST_F(DeviceTest, SystemLanguagesKeepTheirOrderAndNames) {
    EXPECT_EQ(SystemLanguageName(SystemLanguage::Afrikaans), "Afrikaans");
    // The numbers are pinned in both directions, so inserting or moving an enumerator shows up
    // here.
    EXPECT_EQ(static_cast<int>(SystemLanguage::SerboCroatian), 31);
    EXPECT_EQ(SystemLanguageName(static_cast<SystemLanguage>(31)), "SerboCroatian");
    EXPECT_EQ(SystemLanguageName(static_cast<SystemLanguage>(40)), "ChineseSimplified");
    EXPECT_EQ(SystemLanguageName(static_cast<SystemLanguage>(42)), "Hindi");
    EXPECT_EQ(SystemLanguageName(static_cast<SystemLanguage>(99)), "Unknown");
    for (int i = 0; i < SystemLanguageCount; ++i) {
        auto language = static_cast<SystemLanguage>(i);
        // Takes every name through JSON back to its enumerator; two languages sharing a name would
        // fail.
        EXPECT_EQ(nlohmann::json(SystemLanguageName(language)).get<SystemLanguage>(), language) << i;
    }
}

}  // namespace
