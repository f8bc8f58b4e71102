/*
 * Launches the SDK with the native module installed and checks what the launch leaves behind. The
 * bridge becomes resolvable through its interface, and the environment is filled with facts read
 * from the device. A test must script the Android device before the launch, since the environment
 * is read after it without another query being asked for. When Android's queries fail, the launch
 * still completes, with neutral values.
 */
#include <gtest/gtest.h>

#include "NativeTestSupport.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Native/Interface/INative.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Native/Native.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Native/NativeModule.h"
#include "SDKTestSupport.h"

using namespace DadodeZOZ::Core;
using DadodeZOZ::Native::Bridge::INative;
using DadodeZOZ::Native::Bridge::Native;
using DadodeZOZ::Native::Bridge::NativeModule;
using Engine::Android::AndroidDevice;

namespace {

// Builds on the SDK's fixture, so the device state is reset by hand: after the base is set up, and
// before it is torn down.
class NativeModuleLaunch : public SDKTestSupport::SDKCoreTest {
protected:
    void SetUp() override {
        SDKCoreTest::SetUp();
        NativeTestSupport::ResetDevice();
    }
    void TearDown() override {
        NativeTestSupport::ResetDevice();
        SDKCoreTest::TearDown();
    }
    static Engine::Task<> Launch() {
        SDK::Install<NativeModule>();
        return Singleton<SDK>::Instance().OnGameLaunch();
    }
};

TEST_F(NativeModuleLaunch, InstallsTheBridgeAsINative) {
    // Launch installs the module a second time, so this test also relies on a repeated install
    // being accepted.
    SDK::Install<NativeModule>();
    EXPECT_EQ(SDK::Get<NativeModule>()->InitializeOrder(), 15);
    EXPECT_EQ(SDK::Get<NativeModule>()->GetName(), "NativeModule");
    EXPECT_FALSE(SDK::Of<INative>::CanGet());

    EXPECT_TRUE(Launch().IsCompletedSuccessfully());

    std::shared_ptr<INative> native = SDK::Of<INative>::Instance();
    // Both lookups must give one object. The cast makes both sides INative pointers, since a base
    // subobject may lie at another address than the whole object.
    EXPECT_EQ(static_cast<INative*>(Singleton<SDK>::Instance().Resolve<Native>().get()), native.get());
    EXPECT_FALSE(Singleton<SDK>::Instance().CanResolve<IAutoResolvable>());
    native->Vibrate(30);
    EXPECT_EQ(AndroidDevice::Vibrations().size(), 1u);
}

// The install time goes from milliseconds to whole seconds by truncation: 1700000123999 becomes
// 1700000123, where rounding would give 1700000124. The version code becomes text.
TEST_F(NativeModuleLaunch, FillsTheEnvironmentWithTheDevicesFacts) {
    Engine::Android::DeviceProfile android;
    android.VersionCode = 4021;
    android.FirstInstallTimeMs = 1700000123999;
    android.FontScale = 1.3f;
    AndroidDevice::SetProfile(android);

    ASSERT_TRUE(Launch().IsCompletedSuccessfully());

    const Environment& env = SDK::Env();
    EXPECT_EQ(env.AppVersionCode(), "4021");
    EXPECT_EQ(env.DeviceType(), "Mobile");  // the engine's default phone, 6.3 in
    EXPECT_EQ(env.DeviceId(), "5f3c9a1e7b2d4c60");
    EXPECT_EQ(env.InstalledAt(), 1700000123);
    EXPECT_FLOAT_EQ(env.SystemFontScale(), 1.3f);
}

TEST_F(NativeModuleLaunch, FillsTheNeutralValuesWhenAndroidFails) {
    // The three failing queries cover package info, configuration and Android id, so every
    // fallback checked below is reached in a single launch.
    AndroidDevice::ThrowOn("android.content.pm.PackageManager.getPackageInfo", NativeTestSupport::Boom());
    AndroidDevice::ThrowOn("android.content.res.Resources.getConfiguration", NativeTestSupport::Boom());
    AndroidDevice::ThrowOn("android.provider.Settings$Secure.getString", NativeTestSupport::Boom());

    ASSERT_TRUE(Launch().IsCompletedSuccessfully());

    const Environment& env = SDK::Env();
    EXPECT_EQ(env.AppVersionCode(), "0");
    EXPECT_EQ(env.InstalledAt(), 0);
    EXPECT_FLOAT_EQ(env.SystemFontScale(), 1.0f);
    // Four hyphens and 32 hex digits make 36 characters, while the scripted Android id has 16.
    EXPECT_EQ(env.DeviceId().size(), 36u);  // a random UUID
}

}  // namespace
