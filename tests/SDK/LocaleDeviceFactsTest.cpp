/*
 * Checks the facts the SDK reports about the device, most of which are captured once and then
 * kept. Tests fill the engine's device profile and the application info first and read the facts
 * afterwards, since a later change to the profile no longer reaches captured values.
 * Device::ResetForTests() drops the capture and is needed wherever a test wants a second reading.
 * Aspect ratio and network status are read from the profile on every call.
 */
#include <gtest/gtest.h>

#include <string>

#include "Engine/App/Application.h"
#include "Engine/Device/DeviceProfile.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/Device.h"

namespace Device = DadodeZOZ::Core::SDKUtil::Device;
using Engine::DeviceProfile;

namespace {

class DeviceFacts : public ::testing::Test {
protected:
    // Another test in the same process may have captured its facts already, so the capture is
    // dropped before the test sets up its own profile.
    void SetUp() override { Device::ResetForTests(); }
    void TearDown() override {
        DeviceProfile::ResetForTests();
        Engine::Application::ResetForTests();
        Device::ResetForTests();
    }
    // Replaces the whole application info; fields other than platform and version fall back to
    // their defaults.
    static void UseApp(Engine::RuntimePlatform platform, const std::string& version = "1.0.0") {
        Engine::ApplicationInfo info;
        info.Platform = platform;
        info.Version = version;
        Engine::Application::ResetForTests(info);
    }
};

TEST_F(DeviceFacts, AreCapturedOnceFromTheProfile) {
    UseApp(Engine::RuntimePlatform::Android, "2.3.4");
    DeviceProfile profile;
    profile.screen.width = 1600;
    profile.screen.height = 2560;
    profile.screen.refreshRate = 90;
    profile.device.model = "Tablet X";
    profile.device.operatingSystem = "Android OS 13 / API-33 (TP1A.220624.014)";
    profile.device.processorType = "ARMv8";
    profile.device.systemMemorySize = 3800;
    profile.device.graphicsMemorySize = 1024;
    profile.locale.systemLanguage = Engine::SystemLanguage::SerboCroatian;
    DeviceProfile::Use(profile);

    EXPECT_EQ(Device::OSName(), "Android OS 13 / API-33 (TP1A.220624.014)");
    EXPECT_EQ(Device::Resolution(), "1600 x 2560 @ 90Hz");
    EXPECT_EQ(Device::SystemLanguage(), "SerboCroatian");
    EXPECT_EQ(Device::AppVersion(), "2.3.4");
    EXPECT_EQ(Device::DeviceModel(), "Tablet X");
    EXPECT_EQ(Device::ProcessorType(), "ARMv8");
    EXPECT_EQ(Device::SystemMemorySize(), 3800);
    EXPECT_EQ(Device::GraphicMemorySize(), 1024);
    // Taken from "API-33" in the OS name, not from the Android release 13. There is no point after
    // 33, so the secondary version is 0.
    EXPECT_EQ(Device::OSMainVersion(), 33);
    EXPECT_EQ(Device::OSSecondaryVersion(), 0);
    EXPECT_FLOAT_EQ(Device::GetScreenAspectRatio(), 1600.0f / 2560.0f);

    // Changes the profile after the capture. Model and resolution text must keep the old values,
    // while the aspect ratio follows the new width: 720 / 2560 instead of 1600 / 2560.
    DeviceProfile::Update([](DeviceProfile& p) {
        p.device.model = "Other";
        p.screen.width = 720;
    });
    EXPECT_EQ(Device::DeviceModel(), "Tablet X");
    EXPECT_EQ(Device::Resolution(), "1600 x 2560 @ 90Hz");
    EXPECT_FLOAT_EQ(Device::GetScreenAspectRatio(), 720.0f / 2560.0f);  // the screen itself is read anew
}

TEST_F(DeviceFacts, TheOsVersionIsReadFromTheOsName) {
    struct Case {
        Engine::RuntimePlatform platform;
        const char* osName;
        int main;
        int secondary;
    };
    using P = Engine::RuntimePlatform;
    // On Android the number behind "API-" counts, in either letter case, so "api-33.1" gives 33
    // and 1. Elsewhere the numbers are taken from the name itself: "iOS 17.2.1" gives 17 and 2,
    // and empty pieces between points are skipped, so "..5..3" gives 5 and 3. Text that does not
    // parse, or a number too large for an int such as 99999999999, gives 0 for both.
    for (const Case& c :
         {Case{P::Android, "Android OS 14 / API-34 (UP1A.231005.007)", 34, 0},
          Case{P::Android, "android os / api-33.1", 33, 1},
          Case{P::Android, "Android OS / API-3|4", 0, 0},     // "|" is admitted, but no number
          Case{P::Android, "Android OS / API-34.1|2", 0, 0},  // then neither number holds
          Case{P::Android, "Android OS / API- 34", 0, 0}, Case{P::Android, "Android OS 14", 0, 0},  // no "API-" at all
          Case{P::Android, "API-99999999999", 0, 0}, Case{P::IPhonePlayer, "iOS 17.2.1", 17, 2},
          Case{P::LinuxPlayer, "Linux 6", 6, 0}, Case{P::LinuxPlayer, "..5..3", 5, 3}}) {
        UseApp(c.platform);
        DeviceProfile::Update([&](DeviceProfile& p) { p.device.operatingSystem = c.osName; });
        // Without this the version captured for the first row would answer for all the others.
        Device::ResetForTests();
        EXPECT_EQ(Device::OSMainVersion(), c.main) << c.osName;
        EXPECT_EQ(Device::OSSecondaryVersion(), c.secondary) << c.osName;
    }
}

TEST_F(DeviceFacts, TheNetworkStatusIsReadOnEveryCall) {
    using R = Engine::InternetReachability;
    struct Case {
        R reachability;
        Device::NetworkStatus expected;
    };
    for (const Case& c : {Case{R::NotReachable, Device::NetworkStatus::NoNetwork},
                          Case{R::ReachableViaCarrierDataNetwork, Device::NetworkStatus::Cellular},
                          Case{R::ReachableViaLocalAreaNetwork, Device::NetworkStatus::Wifi}}) {
        // There is no reset between the rows on purpose: a captured status would fail from the
        // second row on.
        DeviceProfile::Update([&](DeviceProfile& p) { p.network.reachability = c.reachability; });
        EXPECT_EQ(Device::GetNetworkStatus(), c.expected);
    }
}

TEST_F(DeviceFacts, ThePlatformIsAlwaysGoogle) {
    EXPECT_EQ(Device::GetPlatform(), DadodeZOZ::API::Platform::PLATFORM_GOOGLE);
    // The Amazon flag is stored and can be read back, but it has no influence on the platform
    // reported to the backend API.
    Device::SetIsAmazonAppStore(true);
    EXPECT_EQ(Device::GetPlatform(), DadodeZOZ::API::Platform::PLATFORM_GOOGLE);
    EXPECT_TRUE(Device::IsAmazonAppStore());
}

}  // namespace
