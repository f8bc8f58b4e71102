// The information windows read what the device profile scripts: battery,
// support flags, graphics, touches and sensors, and the quality level, which
// the quality window also changes.
#include <gtest/gtest.h>

#include "Engine/Device/DeviceProfile.h"
#include "Engine/Device/Input.h"
#include "Engine/Device/QualitySettings.h"
#include "tests/Framework/DebuggerFixture.h"

using namespace DebuggerTesting;

namespace {

// Show opens one window by its path and Text reads the value beside a title. The windows take
// their values from the engine as they draw, so a test may change the profile before Show or
// afterwards, as long as a frame runs before it reads.
class Information : public DebuggerFixture {
protected:
    void Show(const std::string& path) {
        Debugger& debugger = Start();
        debugger.SetShowFullWindow(true);
        // The path is selected only after Start has run a frame with the new component. A failed
        // selection ends Show, not the test that called it.
        ASSERT_TRUE(debugger.SelectDebuggerWindow(path)) << path;
        Frames(2);
    }
    static std::string Text(const std::string& title) {
        const auto value = Value(title);
        // A missing row gives a text that names the title, so the failed comparison tells which
        // row was not found instead of reading an empty optional.
        return value ? value->Label : "<no row " + title + ">";
    }
};

TEST_F(Information, TheSystemWindowShowsTheBatteryAndSupportFlags) {
    Show("Information/System");
    EXPECT_EQ(Text("Battery Status"), "Unknown");
    EXPECT_EQ(Text("Battery Level"), "Unavailable");
    EXPECT_EQ(Text("Supports Gyroscope"), "False");
    EXPECT_EQ(Text("System Memory Size"), "7680 MB");
    Engine::DeviceProfile::Update([](Engine::DeviceProfile& p) {
        p.battery = {Engine::BatteryStatus::Discharging, 0.5f};
        p.supports.gyroscope = true;
    });
    // One frame is enough, and the window is not selected again: the rows are rebuilt from the
    // profile, so 0.5 now reads as 50%.
    Frames(1);
    EXPECT_EQ(Text("Battery Status"), "Discharging");
    EXPECT_EQ(Text("Battery Level"), "50%");
    EXPECT_EQ(Text("Supports Gyroscope"), "True");
}

TEST_F(Information, TheGraphicsWindowWritesItsTellingRows) {
    Engine::DeviceProfile::Update([](Engine::DeviceProfile& p) {
        p.graphics.shaderLevel = 35;
        // This support entry is a number and not a flag, so its row shows 4 where a flag would
        // show True or False.
        p.graphics.supportsMultisampledTextures = 4;
        p.device.graphicsMemorySize = 3072;
    });
    Show("Information/Graphics");
    // The level holds major and minor version in one number: 35 is shown as 3.5.
    EXPECT_EQ(Text("Shader Level"), "Shader Model 3.5");
    EXPECT_EQ(Text("Memory Size"), "3072 MB");
    EXPECT_EQ(Text("Supports Multi-sampled Textures"), "4");
    EXPECT_EQ(Text("Supports Texture Wrap Mirror Once"), "0");
    EXPECT_EQ(Text("HRD Display Support Flags"), "None");
}

TEST_F(Information, TouchesAndAccelerationAreListed) {
    Engine::DeviceProfile::Update([](Engine::DeviceProfile& p) {
        // The fields appear in the row in the order given here. Vectors are written with two
        // decimals, the plain number after them without padding (0.5 and 1), and touches are
        // joined by "; ".
        p.input.touches = {{{10, 20}, {1, -1}, {10, 20}, 0.5f, Engine::TouchPhase::Moved},
                           {{3, 4}, {}, {3, 4}, 1, Engine::TouchPhase::Began}};
        p.input.acceleration = {0, 0, -1};
        p.input.accelerationEvents = {{{0.25f, 0, -1}, 0.02f}};
    });
    Show("Information/Input/Touch");
    EXPECT_EQ(Text("Touch Count"), "2");
    EXPECT_EQ(Text("Touches"),
              "(10.00, 20.00), (1.00, -1.00), (10.00, 20.00), 0.5, Moved; "
              "(3.00, 4.00), (0.00, 0.00), (3.00, 4.00), 1, Began");
    // Show keeps its reference to itself, so the running debugger is reached through Instance.
    Debugger::Instance()->SelectDebuggerWindow("Information/Input/Acceleration");
    Frames(2);
    EXPECT_EQ(Text("Acceleration"), "(0.00, 0.00, -1.00)");
    EXPECT_EQ(Text("Acceleration Event Count"), "1");
    EXPECT_EQ(Text("Acceleration Events"), "(0.25, 0.00, -1.00), 0.02");
}

TEST_F(Information, TheGyroscopeShowsItsReadingsOnlyWhileOn) {
    Engine::DeviceProfile::Update([](Engine::DeviceProfile& p) {
        p.input.gyroscope.gravity = {0, -9.5f, 0};
        // Both angles lie outside one turn on purpose. They are shown wrapped into it: -90 + 360 =
        // 270 and 370 - 360 = 10.
        p.input.gyroscope.attitude = {-90, 370, 0};
    });
    Show("Information/Input/Gyroscope");
    EXPECT_EQ(Text("Enabled"), "False");
    // While the gyroscope is off the reading rows are left out altogether, not drawn with zeros.
    EXPECT_FALSE(GuiRecorder::Find("Gravity", GuiWidgetKind::Label));
    Click("Enable");
    EXPECT_TRUE(Engine::Input::Gyroscope().enabled);
    EXPECT_EQ(Text("Enabled"), "True");
    EXPECT_EQ(Text("Gravity"), "(0.00, -9.50, 0.00)");
    EXPECT_EQ(Text("Attitude"), "(270.00, 10.00, 0.00)");
    Click("Disable");
    EXPECT_FALSE(GuiRecorder::Find("Gravity", GuiWidgetKind::Label));
}

TEST_F(Information, TheQualityGridSwitchesTheEnginesLevel) {
    Show("Information/Other/Quality");
    EXPECT_EQ(Text("Current Quality Level"), "High");
    Click("High");  // the current level: nothing changes
    // The grid's names stand for the engine's level numbers: High is 3 and Ultra is 5.
    EXPECT_EQ(Engine::QualitySettings::Level(), 3);
    Click("Ultra");
    EXPECT_EQ(Engine::QualitySettings::Level(), 5);
    EXPECT_EQ(Text("Current Quality Level"), "Ultra");
    EXPECT_EQ(Text("Anti Aliasing"), "0");  // expensive changes were not asked for
    Click("Apply expensive changes on quality level change.");
    // Ticking the box does not reapply the level already chosen, so the test moves to other levels
    // afterwards; the costly anti-aliasing value then follows the level and reads 2.
    Click("Low");
    Click("Very High");
    EXPECT_EQ(Text("Anti Aliasing"), "2");
    EXPECT_EQ(Text("Pixel Light Count"), "3");
}

}  // namespace
