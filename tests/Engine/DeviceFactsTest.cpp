// The device profile's input, battery, support, graphics and quality
// sections: read from the file, neutral by default, and the engine state
// they carry (sensor switches, the quality level).
#include <gtest/gtest.h>

#include <fstream>

#include "Engine/Console/Console.h"
#include "Engine/Device/DeviceProfile.h"
#include "Engine/Device/DeviceSupport.h"
#include "Engine/Device/GraphicsInfo.h"
#include "Engine/Device/Input.h"
#include "Engine/Device/QualitySettings.h"
#include "tests/Support/ScratchDir.h"

using namespace Engine;

namespace {

// The profile and the console echo are process-wide, so they are reset before and after each test.
// Otherwise a profile loaded by one test would show up in the defaults checked by another.
class DeviceFacts : public ::testing::Test {
protected:
    void SetUp() override {
        DeviceProfile::ResetForTests();
        Console::SetEcho(false);
    }
    void TearDown() override {
        DeviceProfile::ResetForTests();
        Console::SetEcho(true);
    }
    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // before LoadFile reads it. Each call replaces the earlier contents, and the result tells
    // whether the profile was accepted.
    bool Load(const std::string& json) {
        std::ofstream(file) << json;
        return DeviceProfile::LoadFile(file);
    }

    // Declared before file, whose initialiser needs the folder.
    TestSupport::ScratchDir scratch{"device-facts"};
    std::filesystem::path file = scratch / "device.json";
};

TEST_F(DeviceFacts, DefaultsAreNeutral) {
    EXPECT_EQ(DeviceSupport::BatteryStatus(), BatteryStatus::Unknown);
    // An unknown level is negative, so it cannot be confused with an empty battery at zero.
    EXPECT_LT(DeviceSupport::BatteryLevel(), 0);
    EXPECT_TRUE(DeviceSupport::Supports().audio);
    EXPECT_FALSE(DeviceSupport::Supports().gyroscope);
    EXPECT_TRUE(Input::TouchSupported());
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_EQ(Input::Acceleration().z, 0);
    EXPECT_FALSE(Input::Gyroscope().enabled);
    EXPECT_FALSE(Input::Compass().enabled);
    EXPECT_EQ(QualitySettings::Names().size(), 6u);
    // Level is an index into Names. The defaults offer six levels, with the one named "High"
    // selected.
    EXPECT_EQ(QualitySettings::Names()[static_cast<std::size_t>(QualitySettings::Level())], "High");
}

TEST_F(DeviceFacts, AProfileFileScriptsTheSensorsBatteryGraphicsAndQuality) {
    // Enum values are given by name, such as "Moved" or "Charging". Vectors may list some of their
    // components, as the acceleration does with z alone.
    ASSERT_TRUE(Load(R"({"input": {"touches": [{"position": {"x": 10, "y": 20}, "pressure": 0.5, "phase": "Moved"}],
                                   "acceleration": {"z": -1},
                                   "accelerationEvents": [{"acceleration": {"x": 0.25}, "deltaTime": 0.02}],
                                   "gyroscope": {"gravity": {"y": -9.5}}, "compass": {"trueHeading": 90}},
                         "battery": {"status": "Charging", "level": 0.5},
                         "supports": {"gyroscope": true, "vibration": true},
                         "graphics": {"shaderLevel": 35, "maxTextureSize": 8192},
                         "quality": {"levels": [{"name": "Fast"}, {"name": "Fancy", "antiAliasing": 4}], "current": 0}})"));
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::Touches()[0].position.y, 20);
    EXPECT_EQ(Input::Touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(Input::Acceleration().z, -1);
    ASSERT_EQ(Input::AccelerationEvents().size(), 1u);
    EXPECT_EQ(DeviceSupport::BatteryStatus(), BatteryStatus::Charging);
    EXPECT_FLOAT_EQ(DeviceSupport::BatteryLevel(), 0.5f);
    EXPECT_TRUE(DeviceSupport::Supports().vibration);
    EXPECT_EQ(GraphicsInfo::Current().shaderLevel, 35);
    EXPECT_EQ(GraphicsInfo::Current().maxTextureSize, 8192);
    EXPECT_EQ(QualitySettings::Names(), (std::vector<std::string>{"Fast", "Fancy"}));

    // The sensors read zero until switched on.
    EXPECT_EQ(Input::Gyroscope().gravity.y, 0);
    // No new profile is loaded in between: the values were already there, and the switch alone
    // makes them visible. Both -9.5 and 90 can be stored exactly, so they can be compared without
    // a tolerance.
    Input::SetGyroscopeEnabled(true);
    EXPECT_EQ(Input::Gyroscope().gravity.y, -9.5f);
    Input::SetCompassEnabled(true);
    EXPECT_EQ(Input::Compass().trueHeading, 90);
}

TEST_F(DeviceFacts, ABadSectionKeepsTheProfileInUse) {
    ASSERT_TRUE(Load(R"({"battery": {"level": 0.25}})"));
    // The three cases are an unknown enum name, a number where a name belongs and an object where
    // a list belongs. The level must still read 0.25 after each one. Falling back to the defaults
    // would give a negative number, so a silent reset would be noticed.
    for (const char* bad : {R"({"battery": {"status": "Exploding"}})", R"({"input": {"touches": [{"phase": 3}]}})",
                            R"({"quality": {"levels": {"name": "x"}}})"}) {
        EXPECT_FALSE(Load(bad)) << bad;
        EXPECT_FLOAT_EQ(DeviceSupport::BatteryLevel(), 0.25f) << bad;
    }
}

TEST_F(DeviceFacts, ALevelChangeAppliesExpensiveSettingsOnlyWhenAsked) {
    ASSERT_TRUE(Load(R"({"quality": {"levels": [{"name": "Fast", "antiAliasing": 0, "pixelLightCount": 1},
                                               {"name": "Fancy", "antiAliasing": 4, "pixelLightCount": 3}],
                                    "current": 0}})"));
    // With false, the light count moves from 1 to 3 at once, while anti-aliasing counts as
    // expensive and keeps its old value of 0.
    EXPECT_TRUE(QualitySettings::SetLevel(1, false));
    EXPECT_EQ(QualitySettings::Level(), 1);
    EXPECT_EQ(QualitySettings::Current().pixelLightCount, 3);
    EXPECT_EQ(QualitySettings::Current().antiAliasing, 0);  // kept from the level before
    // Goes back to the first level so that the next call is a real change of level, this time with
    // the expensive settings applied.
    EXPECT_TRUE(QualitySettings::SetLevel(0, false));
    EXPECT_TRUE(QualitySettings::SetLevel(1, true));
    EXPECT_EQ(QualitySettings::Current().antiAliasing, 4);
    // The valid indexes are 0 and 1, and these two lie just outside. A refused call leaves the
    // level as it was.
    for (int outside : {-1, 2}) EXPECT_FALSE(QualitySettings::SetLevel(outside, true));
    EXPECT_EQ(QualitySettings::Level(), 1);

    // A current index outside the listed levels reads as a neutral level.
    ASSERT_TRUE(Load(R"({"quality": {"levels": [], "current": 5}})"));
    // The load above succeeds although index 5 has no entry, so reading the current level has to
    // cope with an empty list and gives one with an empty name.
    EXPECT_EQ(QualitySettings::Current().name, "");
}

}  // namespace
