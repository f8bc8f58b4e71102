/*
 * Checks the bridge from the SDK to Android system calls: app facts, notification settings,
 * vibration and the network type for video downloads. Tests shape the emulated device, call
 * AppSysUtils, and then look at the answer, at what the device recorded (intents, vibrations, call
 * counts) and at the console lines. Java exceptions do not leave the bridge; the caller gets a
 * neutral value or a fallback instead. Tables of cases reset the device before each row, since its
 * state is shared.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "NativeTestSupport.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Native/AppSysUtils.h"

namespace AppSysUtils = DadodeZOZ::Native::AppSysUtils;
using Engine::LogType;
using Engine::Android::AndroidDevice;
using Engine::Android::Vibration;
using Engine::Android::VibrationKind;
using NativeTestSupport::Boom;

namespace {

class BridgeFunctions : public NativeTestSupport::NativeTest {};

// The callback has to run before CheckNotificationStatus() returns, because it writes to a local
// variable. "no answer" stays if it was never called.
std::string NotificationAnswer() {
    std::string answer = "no answer";
    AppSysUtils::CheckNotificationStatus([&](bool enabled) { answer = fmt::format("{}", enabled); });
    return answer;
}

TEST_F(BridgeFunctions, AnswerTheDevicesFactsWithoutAConsoleLine) {
    ChangeAndroid([](auto& p) {
        p.VersionCode = 4021;
        p.FirstInstallTimeMs = 1700000123999;
        p.FontScale = 1.15f;
        p.NotificationsEnabled = false;
    });

    EXPECT_EQ(AppSysUtils::GetAppBuildNumber(), "4021");
    // The device holds milliseconds and the bridge answers whole seconds, cut off and not rounded:
    // 1700000123999 becomes 1700000123.
    EXPECT_EQ(AppSysUtils::GetAppInstallTime(), 1700000123);
    EXPECT_FLOAT_EQ(AppSysUtils::GetSystemFontScale(), 1.15f);
    EXPECT_EQ(NotificationAnswer(), "false");
    EXPECT_TRUE(Lines().empty());
}

TEST_F(BridgeFunctions, ANotificationCheckWithoutACallbackAsksNothing) {
    // With an empty callback nobody could take the answer, so the Java side must not be asked at
    // all.
    AppSysUtils::CheckNotificationStatus({});
    EXPECT_EQ(AndroidDevice::CallCount("android.app.NotificationManager.areNotificationsEnabled"), 0);
}

struct FailureCase {
    const char* name;
    // The full Java name at which the emulated device throws. It has to be a call the bridge
    // really makes, or the case would see no failure.
    const char* failingJavaMethod;
    std::function<std::string()> call;
    // Every answer is compared as text, so one table serves numbers, flags and calls that return
    // nothing, which give an empty string.
    std::string fallback;
    LogType channel;
    // The start of the expected console line; the exception's text is added in the check.
    std::string line;
};

TEST_F(BridgeFunctions, AFailingJavaCallWritesOneLineAndAnswersTheNeutralValue) {
    // Neutral means harmless to the caller: build number and install time become 0, the font scale
    // 1, and notifications count as enabled. That last failure is a warning, while the others are
    // errors.
    const std::vector<FailureCase> cases = {
        {"version code", "android.content.pm.PackageManager.getPackageInfo",
         [] { return AppSysUtils::GetAppBuildNumber(); }, "0", LogType::Error, "获取 Android VersionCode 失败: "},
        {"install time", "android.content.pm.PackageManager.getPackageInfo",
         [] { return fmt::format("{}", AppSysUtils::GetAppInstallTime()); }, "0", LogType::Error,
         "获取 Android 安装时间失败: "},
        {"font scale", "android.content.res.Resources.getConfiguration",
         [] { return fmt::format("{}", AppSysUtils::GetSystemFontScale()); }, "1", LogType::Error,
         "获取 Android 字体缩放失败: "},
        {"notification check", "android.app.NotificationManager.areNotificationsEnabled", NotificationAnswer, "true",
         LogType::Warning, "无法检测 Android 通知状态 (可能是低版本 Android): "},
        {"vibrate", "android.os.Vibrator.vibrate",
         [] {
             AppSysUtils::Vibrate(50);
             return std::string();
         },
         "", LogType::Error, "Android 震动失败: "},
        {"haptic feedback", "android.os.VibrationEffect.createPredefined",
         [] {
             AppSysUtils::HapticFeedback(1);
             return std::string();
         },
         "", LogType::Error, "Android 触感反馈失败: "},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh device and an empty console for each case, so the one line counted below can
        // only come from the failure set up here.
        NativeTestSupport::ResetDevice();
        console.Clear();
        AndroidDevice::ThrowOn(c.failingJavaMethod, Boom());

        EXPECT_EQ(c.call(), c.fallback);
        const auto lines = Lines();
        // Asserted and not just expected, because the next lines read the first element.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].Type, c.channel);
        EXPECT_EQ(lines[0].Message, c.line + "java.lang.RuntimeException: boom");
    }
}

TEST_F(BridgeFunctions, ANotificationCheckOnAnOldAndroidAnswersTrue) {
    // areNotificationsEnabled() exists from API 24 on, so on API 23 the call ends in
    // NoSuchMethodError. The answer is then true even though the device has notifications turned
    // off.
    ChangeAndroid([](auto& p) {
        p.SdkInt = 23;
        p.NotificationsEnabled = false;
    });
    EXPECT_EQ(NotificationAnswer(), "true");
    EXPECT_TRUE(console.Contains("无法检测 Android 通知状态 (可能是低版本 Android): java.lang.NoSuchMethodError",
                                 LogType::Warning));
}

TEST_F(BridgeFunctions, NotificationSettingsOpenTheAppsNotificationPage) {
    AppSysUtils::OpenNotificationSettings();

    const auto intents = AndroidDevice::StartedIntents();
    ASSERT_EQ(intents.size(), 1u);
    EXPECT_EQ(intents[0].Action, "android.settings.APP_NOTIFICATION_SETTINGS");
    // The package is sent twice, under the name used from API 26 on and under the older one, which
    // goes together with app_uid.
    const std::map<std::string, std::string> packageExtras = {
        {"android.provider.extra.APP_PACKAGE", "com.olvarin.tiles"}, {"app_package", "com.olvarin.tiles"}};
    EXPECT_EQ(intents[0].StringExtras, packageExtras);
    EXPECT_EQ(intents[0].IntExtras, (std::map<std::string, std::int32_t>{{"app_uid", 10245}}));
    EXPECT_TRUE(Lines().empty());
}

TEST_F(BridgeFunctions, WithoutANotificationPageTheAppsDetailsPageOpens) {
    // The notification settings action came with API 26. On API 25 no activity answers it, so the
    // bridge logs the failure and opens the app's details page in its place.
    ChangeAndroid([](auto& p) { p.SdkInt = 25; });

    AppSysUtils::OpenNotificationSettings();

    const auto intents = AndroidDevice::StartedIntents();
    ASSERT_EQ(intents.size(), 1u);
    EXPECT_EQ(intents[0].Action, "android.settings.APPLICATION_DETAILS_SETTINGS");
    EXPECT_EQ(intents[0].Data, "package:com.olvarin.tiles");
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Type, LogType::Error);
    EXPECT_TRUE(lines[0].Message.starts_with("跳转 Android 设置失败: android.content.ActivityNotFoundException"));
}

TEST_F(BridgeFunctions, TheDetailsPageFailsSilently) {
    AndroidDevice::ThrowOn("engine.android.PlayerActivity.startActivity", Boom());

    AppSysUtils::OpenAppDetailSettings();
    EXPECT_TRUE(Lines().empty());

    // Both attempts fail here, the notification page and then the details page behind it. The
    // second one adds no line of its own, and no intent counts as started.
    AppSysUtils::OpenNotificationSettings();
    ASSERT_EQ(Lines().size(), 1u);  // only the notification page's line
    EXPECT_EQ(Lines()[0].Message, "跳转 Android 设置失败: java.lang.RuntimeException: boom");
    EXPECT_TRUE(AndroidDevice::StartedIntents().empty());
}

struct VibrationCase {
    const char* name;
    int sdkInt;
    std::function<void()> call;
    // In order: kind, milliseconds, amplitude and effect id. Members that a kind does not use are
    // 0.
    Vibration expected;
};

TEST_F(BridgeFunctions, VibrationsUseTheEffectsOfTheDevicesApiLevel) {
    // Haptic feedback uses predefined effects from API 29 on, where 5 is a heavy click, 2 a tick
    // and 0 a click. On API 28 it becomes a one-shot of 80 ms or 40 ms, and on API 25, which has
    // no VibrationEffect, a plain duration. Amplitude -1 is Android's default strength. An unknown
    // type such as 7 is treated as a click.
    const std::vector<VibrationCase> cases = {
        {"vibrate, API 26+", 34, [] { AppSysUtils::Vibrate(50); }, {VibrationKind::OneShot, 50, -1, 0}},
        {"vibrate, API 25", 25, [] { AppSysUtils::Vibrate(50); }, {VibrationKind::Duration, 50, 0, 0}},
        {"heavy click, API 29", 29, [] { AppSysUtils::HapticFeedback(2); }, {VibrationKind::Predefined, 0, 0, 5}},
        {"tick, API 29", 29, [] { AppSysUtils::HapticFeedback(1); }, {VibrationKind::Predefined, 0, 0, 2}},
        {"click, API 34", 34, [] { AppSysUtils::HapticFeedback(0); }, {VibrationKind::Predefined, 0, 0, 0}},
        {"other type clicks", 34, [] { AppSysUtils::HapticFeedback(7); }, {VibrationKind::Predefined, 0, 0, 0}},
        {"heavy click, API 28", 28, [] { AppSysUtils::HapticFeedback(2); }, {VibrationKind::OneShot, 80, -1, 0}},
        {"tick, API 28", 28, [] { AppSysUtils::HapticFeedback(1); }, {VibrationKind::OneShot, 40, -1, 0}},
        {"click, API 25", 25, [] { AppSysUtils::HapticFeedback(0); }, {VibrationKind::Duration, 20, 0, 0}},
    };
    for (const VibrationCase& c : cases) {
        SCOPED_TRACE(c.name);
        NativeTestSupport::ResetDevice();
        ChangeAndroid([&](auto& p) { p.SdkInt = c.sdkInt; });

        c.call();

        const auto vibrations = AndroidDevice::Vibrations();
        // Exactly one vibration: the older ways replace the newer ones and must not run in
        // addition.
        ASSERT_EQ(vibrations.size(), 1u);
        EXPECT_EQ(vibrations[0].Kind, c.expected.Kind);
        EXPECT_EQ(vibrations[0].Milliseconds, c.expected.Milliseconds);
        EXPECT_EQ(vibrations[0].Amplitude, c.expected.Amplitude);
        EXPECT_EQ(vibrations[0].EffectId, c.expected.EffectId);
    }
    EXPECT_TRUE(Lines().empty());
}

TEST_F(BridgeFunctions, WithoutAVibratorNothingVibratesAndNothingIsLogged) {
    // The missing vibrator is noticed beforehand and is no error, so the console stays empty.
    ChangeAndroid([](auto& p) { p.HasVibrator = false; });
    AppSysUtils::Vibrate(50);
    AppSysUtils::HapticFeedback(2);
    EXPECT_TRUE(AndroidDevice::Vibrations().empty());
    EXPECT_TRUE(Lines().empty());
}

struct NetworkCase {
    const char* name;
    Engine::InternetReachability reachability;
    std::function<void(Engine::Android::DeviceProfile&)> android;
    bool telephonyFails;
    int expected;
    // How often the data network type may be asked for, which shows whether the bridge stopped
    // earlier.
    int telephonyQueries;
};

TEST_F(BridgeFunctions, TheVideoDownloadNetworkTypeFollowsReachabilityAndTheDataNetwork) {
    using R = Engine::InternetReachability;
    auto keep = [](auto&) {};
    // The answers are 0 for no network, 1 for mobile data, 2 for 5G (network type 20) and 3 for
    // Wi-Fi. The Wi-Fi row also has type 20 and still gives 3 with no query, so reachability
    // decides first. A failing query, or API 23 where getDataNetworkType() does not exist yet,
    // falls back to 1, although the attempt is counted.
    const std::vector<NetworkCase> cases = {
        {"wi-fi", R::ReachableViaLocalAreaNetwork, [](auto& p) { p.DataNetworkType = 20; }, false, 3, 0},
        {"no network", R::NotReachable, keep, false, 0, 0},
        {"5G", R::ReachableViaCarrierDataNetwork, [](auto& p) { p.DataNetworkType = 20; }, false, 2, 1},
        {"LTE", R::ReachableViaCarrierDataNetwork, [](auto& p) { p.DataNetworkType = 13; }, false, 1, 1},
        {"no telephony", R::ReachableViaCarrierDataNetwork, [](auto& p) { p.HasTelephony = false; }, false, 1, 0},
        {"telephony fails", R::ReachableViaCarrierDataNetwork, [](auto& p) { p.DataNetworkType = 20; }, true, 1, 1},
        {"API 23", R::ReachableViaCarrierDataNetwork,
         [](auto& p) {
             p.SdkInt = 23;
             p.DataNetworkType = 20;
         },
         false, 1, 1},
    };
    for (const NetworkCase& c : cases) {
        SCOPED_TRACE(c.name);
        NativeTestSupport::ResetDevice();
        ChangeEngine([&](Engine::DeviceProfile& p) { p.network.reachability = c.reachability; });
        // Has to come after the reset, which would otherwise undo the row's changes.
        ChangeAndroid(c.android);
        if (c.telephonyFails) AndroidDevice::ThrowOn("android.telephony.TelephonyManager.getDataNetworkType", Boom());

        EXPECT_EQ(AppSysUtils::GetVideoDownloadNetworkType(), c.expected);
        EXPECT_EQ(AndroidDevice::CallCount("android.telephony.TelephonyManager.getDataNetworkType"),
                  c.telephonyQueries);
    }
    // Unlike the failures in the table further up, a failing telephony query is not logged.
    EXPECT_TRUE(Lines().empty());
}

}  // namespace
