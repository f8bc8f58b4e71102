/*
 * Checks how a device is sorted into console, PC, tablet, mobile or unknown. Each case writes a
 * device class and a screen into the engine's profile and then asks for the kind, as a value and
 * as a name. For handhelds the kind follows from the diagonal in inches, with tablets starting at
 * 6.8. The first answer is kept for the process, so the cache must be reset before each new
 * profile is measured.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NativeTestSupport.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Native/AppSysUtils.h"

namespace AppSysUtils = DadodeZOZ::Native::AppSysUtils;
using DadodeZOZ::Native::DeviceSimpleType;
using Engine::DeviceType;

namespace {

class DeviceKind : public NativeTestSupport::NativeTest {
protected:
    // Changes just these four fields of the engine's profile. A density of zero or below is passed
    // on as it is, so the code under test has to deal with it.
    static void UseDevice(DeviceType type, int width, int height, float dpi) {
        ChangeEngine([&](Engine::DeviceProfile& p) {
            p.device.type = type;
            p.screen.width = width;
            p.screen.height = height;
            p.screen.dpi = dpi;
        });
    }
};

struct KindCase {
    const char* name;
    DeviceType engineType;
    int width, height;
    float dpi;
    DeviceSimpleType expected;
    const char* expectedName;
};

TEST_F(DeviceKind, IsDecidedByTheDeviceClassAndTheScreenDiagonal) {
    // The diagonal is the pixel diagonal divided by the density: 1080 x 1920 has about 2203
    // pixels, at 440 dpi 5.0 inches. One pixel decides at the limit: 575 wide at 180 dpi gives
    // 6.797. The 1024 x 1920 screen has 2176 pixels, which is 6.8 inches at 320 dpi and 6.78 at
    // 321. The unknown class stays Unknown even at 9.4 inches.
    const std::vector<KindCase> cases = {
        {"console", DeviceType::Console, 1920, 1080, 96, DeviceSimpleType::Console, "Console"},
        {"desktop", DeviceType::Desktop, 2560, 1440, 110, DeviceSimpleType::PC, "PC"},
        {"unknown class", DeviceType::Unknown, 1600, 2560, 320, DeviceSimpleType::Unknown, "Unknown"},
        {"phone, 5.0 in", DeviceType::Handheld, 1080, 1920, 440, DeviceSimpleType::Mobile, "Mobile"},
        {"tablet, 9.4 in", DeviceType::Handheld, 1600, 2560, 320, DeviceSimpleType::Tablet, "Tablet"},
        // 3.2 x 6.0 inches: a diagonal of 6.8 in single precision counts.
        {"6.8 in exactly", DeviceType::Handheld, 576, 1080, 180, DeviceSimpleType::Tablet, "Tablet"},
        {"just under 6.8 in", DeviceType::Handheld, 575, 1080, 180, DeviceSimpleType::Mobile, "Mobile"},
        {"6.85 in, under 7", DeviceType::Handheld, 1080, 2340, 376, DeviceSimpleType::Tablet, "Tablet"},
        // 6.8 in at 320 dpi, under it one pixel narrower: an unreported density is 320.
        {"density 0", DeviceType::Handheld, 1024, 1920, 0, DeviceSimpleType::Tablet, "Tablet"},
        {"density 0, narrower", DeviceType::Handheld, 1023, 1920, 0, DeviceSimpleType::Mobile, "Mobile"},
        {"negative density", DeviceType::Handheld, 1024, 1920, -1, DeviceSimpleType::Tablet, "Tablet"},
        {"density 321", DeviceType::Handheld, 1024, 1920, 321, DeviceSimpleType::Mobile, "Mobile"},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the kind kept from the previous case; otherwise every row would answer Console.
        AppSysUtils::ResetForTests();
        UseDevice(c.engineType, c.width, c.height, c.dpi);

        EXPECT_EQ(AppSysUtils::GetDeviceType(), c.expected);
        EXPECT_EQ(AppSysUtils::GetDeviceTypeString(), c.expectedName);
    }
}

TEST_F(DeviceKind, IsDecidedOncePerProcess) {
    UseDevice(DeviceType::Handheld, 1600, 2560, 320);
    ASSERT_EQ(AppSysUtils::GetDeviceType(), DeviceSimpleType::Tablet);

    UseDevice(DeviceType::Handheld, 1080, 1920, 440);
    // IsTablet does not answer from the kept kind: it is false for the new 5.0 inch screen while
    // the other two still say Tablet.
    EXPECT_FALSE(AppSysUtils::IsTablet());
    EXPECT_EQ(AppSysUtils::GetDeviceType(), DeviceSimpleType::Tablet);
    EXPECT_EQ(AppSysUtils::GetDeviceTypeString(), "Tablet");
}

}  // namespace
