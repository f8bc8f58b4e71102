/*
 * Exercises the Java bridge against a scripted device: calls go in through JavaClass and
 * JavaObject, answers come from the device profile, and what the calls did is read back from
 * AndroidDevice's records. The profile, scripted failures and records are static state shared by
 * all tests, so the fixture resets them before and after each one. Small helpers repeat the SDK's
 * call chains; the parameterised suite runs such calls on altered devices and compares the full
 * exception text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "Engine/Android/AndroidDevice.h"
#include "Engine/Android/JavaClass.h"
#include "Engine/Android/JavaException.h"
#include "Engine/Android/JavaObject.h"

namespace {

using Engine::Android::AndroidDevice;
using Engine::Android::DeviceProfile;
using Engine::Android::JavaClass;
using Engine::Android::JavaException;
using Engine::Android::JavaObject;
using Engine::Android::PlayerActivityClass;
using Engine::Android::VibrationKind;

// Edits a copy of the current profile and installs it whole, so fields the callback leaves alone
// keep their present values and successive edits add up.
void Edit(const std::function<void(DeviceProfile&)>& edit) {
    DeviceProfile profile = AndroidDevice::Profile();
    edit(profile);
    AndroidDevice::SetProfile(profile);
}

// The calls as the SDK makes them, each starting from the current activity.
JavaObject Activity() { return JavaClass(PlayerActivityClass).GetStatic<JavaObject>("currentActivity"); }
// Asks the activity for its own package name instead of using a constant, so the lookup still
// succeeds after a test renames the package in the profile.
JavaObject PackageInfo() {
    JavaObject activity = Activity();
    return activity.Call<JavaObject>("getPackageManager")
        .Call<JavaObject>("getPackageInfo", activity.Call<std::string>("getPackageName"), 0);
}
// The result can be a null object when the device lacks the service; callers must check IsNull or
// expect the next call to throw.
JavaObject SystemService(const char* name) { return Activity().Call<JavaObject>("getSystemService", name); }
std::string AndroidId() {
    return JavaClass("android.provider.Settings$Secure")
        .CallStatic<std::string>("getString", Activity().Call<JavaObject>("getContentResolver"), "android_id");
}
// The static call yields an info object, and the identifier is then read from that object with
// getId.
std::string AdvertisingId() {
    return JavaClass("com.google.android.gms.ads.identifier.AdvertisingIdClient")
        .CallStatic<JavaObject>("getAdvertisingIdInfo", Activity().Call<JavaObject>("getApplicationContext"))
        .Call<std::string>("getId");
}
JavaObject DefaultLocale() { return JavaClass("java.util.Locale").CallStatic<JavaObject>("getDefault"); }

class AndroidBridgeTest : public ::testing::Test {
protected:
    // Resetting on both sides keeps a profile or scripted failure from leaking into the next test,
    // even when an assertion ends this one early.
    void SetUp() override { AndroidDevice::Reset(); }
    void TearDown() override { AndroidDevice::Reset(); }
};

TEST_F(AndroidBridgeTest, AnswersLikeAnOrdinaryPhoneByDefault) {
    JavaObject activity = Activity();
    JavaObject info = PackageInfo();
    EXPECT_EQ(info.Get<int>("versionCode"), 1);
    // Read as a 64-bit value because the field is a Java long; 1700000000000 would not fit in an
    // int.
    EXPECT_EQ(info.Get<std::int64_t>("firstInstallTime"), 1700000000000);
    EXPECT_FLOAT_EQ(
        activity.Call<JavaObject>("getResources").Call<JavaObject>("getConfiguration").Get<float>("fontScale"), 1.0f);
    EXPECT_EQ(AndroidId(), "5f3c9a1e7b2d4c60");
    EXPECT_EQ(AdvertisingId(), "3f6e2b9c-41d7-4a58-9e0f-7c2a1d5b8e34");
    EXPECT_EQ(JavaClass("android.os.Build$VERSION").GetStatic<int>("SDK_INT"), 34);
    EXPECT_TRUE(SystemService("notification").Call<bool>("areNotificationsEnabled"));
    EXPECT_EQ(SystemService("phone").Call<int>("getDataNetworkType"), 13);
    EXPECT_EQ(activity.Call<JavaObject>("getApplicationInfo").Get<int>("uid"), 10245);
    EXPECT_EQ(DefaultLocale().Call<std::string>("getLanguage"), "en");
    EXPECT_EQ(DefaultLocale().Call<std::string>("getCountry"), "US");
    EXPECT_EQ(activity.ClassName(), PlayerActivityClass);
}

// The scripted values differ from the defaults, for example version code 417 instead of 1, so a
// bridge that ignored the profile could not pass.
TEST_F(AndroidBridgeTest, AnswersFromTheScriptedProfile) {
    Edit([](DeviceProfile& p) {
        p.PackageName = "com.olvarin.other";
        p.VersionCode = 417;
        p.FirstInstallTimeMs = 1712345678901;
        p.FontScale = 1.3f;
        p.AndroidId = "";
        p.NotificationsEnabled = false;
        p.HasVibrator = false;
        p.HasTelephony = false;
        p.LocaleCountry = "";
    });
    EXPECT_EQ(PackageInfo().Get<int>("versionCode"), 417);
    EXPECT_EQ(PackageInfo().Get<std::int64_t>("firstInstallTime"), 1712345678901);
    EXPECT_FLOAT_EQ(
        Activity().Call<JavaObject>("getResources").Call<JavaObject>("getConfiguration").Get<float>("fontScale"), 1.3f);
    EXPECT_EQ(AndroidId(), "");  // the setting is null
    EXPECT_FALSE(SystemService("notification").Call<bool>("areNotificationsEnabled"));
    // Missing hardware shows up as a null object and not as an exception, and so does an unknown
    // service name below. Only a call on that object fails, as the CallOnNull case shows.
    EXPECT_TRUE(SystemService("vibrator").IsNull());
    EXPECT_TRUE(SystemService("phone").IsNull());
    EXPECT_EQ(DefaultLocale().Call<std::string>("getCountry"), "");
    EXPECT_TRUE(SystemService("no such service").IsNull());
}

// One failing call: `device` adjusts the profile first, `call` must then throw, and `message` is
// the complete expected text. `name` becomes part of the test name, so it must be unique and hold
// only letters, digits and underscores.
struct FailureCase {
    const char* name;
    std::function<void(DeviceProfile&)> device;
    std::function<void()> call;
    std::string message;
};

// Inherits the ordinary fixture so that each parameter also starts from a reset device.
class AndroidBridgeFailureTest : public AndroidBridgeTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(AndroidBridgeFailureTest, FailsWithTheJavaException) {
    Edit(GetParam().device);
    try {
        GetParam().call();
        // FAIL returns from the test body, so a call that throws nothing cannot pass by simply
        // skipping the handler.
        FAIL() << "no exception";
    } catch (const JavaException& e) {
        EXPECT_EQ(e.Message(), GetParam().message);
        // Searching backwards from position 0 can only match at the start, which makes this a
        // prefix test: the text must begin with the class name. For the advertising case the text
        // is the class name alone, with nothing after it.
        EXPECT_EQ(e.Message().rfind(e.JavaClassName(), 0), 0u);
    }
}

// For cases where the default device is enough to make the call fail.
void AsIs(DeviceProfile&) {}

// The bridge picks Java signatures from the C++ types: an int 50 looks for vibrate(I)V, which does
// not exist, while std::int64_t matches the long overload. The requested result type counts too,
// so asking getPackageName for an int also finds no method. The SDK cases separate two stages: at
// level 25 the VibrationEffect class itself cannot be found, whereas at 28 the class loads and
// only createPredefined is missing.
INSTANTIATE_TEST_SUITE_P(
    Calls, AndroidBridgeFailureTest,
    ::testing::Values(
        FailureCase{"IntWhereLongIsDeclared", AsIs, [] { SystemService("vibrator").Call("vibrate", 50); },
                    "java.lang.NoSuchMethodError: no non-static method \"Landroid/os/Vibrator;.vibrate(I)V\""},
        FailureCase{"WrongResultType", AsIs, [] { Activity().Call<int>("getPackageName"); },
                    "java.lang.NoSuchMethodError: no non-static method "
                    "\"Lengine/android/PlayerActivity;.getPackageName()I\""},
        FailureCase{"OtherPackage", AsIs,
                    [] {
                        // The lookup is well formed but names a package other than the profile's
                        // own, so the failure comes from the package manager and not from method
                        // resolution.
                        Activity()
                            .Call<JavaObject>("getPackageManager")
                            .Call<JavaObject>("getPackageInfo", "com.example.absent", 0);
                    },
                    "android.content.pm.PackageManager$NameNotFoundException: com.example.absent"},
        FailureCase{"FieldOfAnotherType", AsIs, [] { PackageInfo().Get<std::int64_t>("versionCode"); },
                    "java.lang.NoSuchFieldError: no \"J\" field \"versionCode\" in class "
                    "\"Landroid/content/pm/PackageInfo;\" or its superclasses"},
        FailureCase{"ClassNewerThanTheDevice", [](DeviceProfile& p) { p.SdkInt = 25; },
                    [] { JavaClass("android.os.VibrationEffect"); },
                    "java.lang.ClassNotFoundException: android.os.VibrationEffect"},
        FailureCase{"MethodNewerThanTheDevice", [](DeviceProfile& p) { p.SdkInt = 28; },
                    [] { JavaClass("android.os.VibrationEffect").CallStatic<JavaObject>("createPredefined", 5); },
                    "java.lang.NoSuchMethodError: no static method "
                    "\"Landroid/os/VibrationEffect;.createPredefined(I)Ljava/lang/Object;\""},
        FailureCase{"NotificationCheckBeforeApi24", [](DeviceProfile& p) { p.SdkInt = 23; },
                    [] { SystemService("notification").Call<bool>("areNotificationsEnabled"); },
                    "java.lang.NoSuchMethodError: no non-static method "
                    "\"Landroid/app/NotificationManager;.areNotificationsEnabled()Z\""},
        FailureCase{"SettingsPageTheSystemLacks", [](DeviceProfile& p) { p.SdkInt = 25; },
                    [] {
                        // Building the intent succeeds even at level 25; it is startActivity that
                        // finds nothing to handle the action.
                        Activity().Call("startActivity", JavaObject("android.content.Intent",
                                                                    "android.settings.APP_NOTIFICATION_SETTINGS"));
                    },
                    "android.content.ActivityNotFoundException: No Activity found to handle Intent { "
                    "act=android.settings.APP_NOTIFICATION_SETTINGS }"},
        FailureCase{"CallOnNull", [](DeviceProfile& p) { p.HasVibrator = false; },
                    [] { SystemService("vibrator").Call("vibrate", std::int64_t{50}); },
                    "java.lang.NullPointerException: Attempt to invoke virtual method 'vibrate' on a null object "
                    "reference"},
        FailureCase{
            "OneShotOfNoLength", AsIs,
            [] {
                // The zero is 64 bits wide so that the overload resolves and the check of the
                // value itself is what fails.
                JavaClass("android.os.VibrationEffect").CallStatic<JavaObject>("createOneShot", std::int64_t{0}, -1);
            },
            "java.lang.IllegalArgumentException: timing must be positive, got 0"},
        FailureCase{"NoAdvertisingIdService", [](DeviceProfile& p) { p.AdvertisingId.reset(); },
                    [] { AdvertisingId(); }, "com.google.android.gms.common.GooglePlayServicesNotAvailableException"}),
    [](const auto& info) { return std::string(info.param.name); });

// A scripted failure is keyed by class and method name, without a signature. The package-name call
// inside PackageInfo is unaffected, and the exception reaches the caller with its class and text
// joined by a colon.
TEST_F(AndroidBridgeTest, ScriptedFailureThrowsUntilReset) {
    AndroidDevice::ThrowOn("android.content.pm.PackageManager.getPackageInfo",
                           JavaException("java.lang.RuntimeException", "Package manager has died"));
    try {
        PackageInfo();
        FAIL() << "no exception";
    } catch (const JavaException& e) {
        EXPECT_EQ(e.JavaClassName(), "java.lang.RuntimeException");
        EXPECT_STREQ(e.what(), "java.lang.RuntimeException: Package manager has died");
    }
    // Reset lifts the scripted failure, so the same chain gives the default version code again.
    AndroidDevice::Reset();
    EXPECT_EQ(PackageInfo().Get<int>("versionCode"), 1);
}

// A misspelt target is refused when it is scripted; otherwise the failure would never fire and the
// test would quietly check nothing. The first name has a known class but no such method, the
// second has no class at all.
TEST_F(AndroidBridgeTest, ScriptingAMethodTheDeviceLacksIsAMistake) {
    EXPECT_THROW(AndroidDevice::ThrowOn("android.os.Vibrator.buzz", JavaException("java.lang.Error", "")),
                 std::invalid_argument);
    EXPECT_THROW(AndroidDevice::ThrowOn("vibrate", JavaException("java.lang.Error", "")), std::invalid_argument);
}

// All three calls go to the same method name; the argument decides the recorded kind. A plain
// number gives Duration, while an effect object carries over how it was created.
TEST_F(AndroidBridgeTest, RecordsVibrationsByTheCallMade) {
    JavaObject vibrator = SystemService("vibrator");
    JavaClass effect("android.os.VibrationEffect");
    vibrator.Call("vibrate", std::int64_t{20});
    vibrator.Call("vibrate", effect.CallStatic<JavaObject>("createOneShot", std::int64_t{50}, -1));
    vibrator.Call("vibrate", effect.CallStatic<JavaObject>("createPredefined", 5));

    auto vibrations = AndroidDevice::Vibrations();
    // Stops here on a wrong count, since the indexing below would otherwise run past the end.
    ASSERT_EQ(vibrations.size(), 3u);
    EXPECT_EQ(vibrations[0].Kind, VibrationKind::Duration);
    EXPECT_EQ(vibrations[0].Milliseconds, 20);
    EXPECT_EQ(vibrations[1].Kind, VibrationKind::OneShot);
    EXPECT_EQ(vibrations[1].Milliseconds, 50);
    EXPECT_EQ(vibrations[1].Amplitude, -1);
    EXPECT_EQ(vibrations[2].Kind, VibrationKind::Predefined);
    EXPECT_EQ(vibrations[2].EffectId, 5);
}

TEST_F(AndroidBridgeTest, RecordsStartedIntentsWithTheirDataAndTypedExtras) {
    JavaObject activity = Activity();
    const std::string package = activity.Call<std::string>("getPackageName");
    JavaObject settings("android.content.Intent", "android.settings.APP_NOTIFICATION_SETTINGS");
    // The chained putExtra calls change the intent itself, because `settings` and not the chain's
    // result is started below. The C++ type of the value decides where an extra lands: the package
    // name among the strings, the uid among the ints.
    settings.Call<JavaObject>("putExtra", "android.provider.extra.APP_PACKAGE", package)
        .Call<JavaObject>("putExtra", "app_uid", activity.Call<JavaObject>("getApplicationInfo").Get<int>("uid"));
    activity.Call("startActivity", settings);
    // Scheme "package" and the package name join to "package:com.olvarin.tiles"; the null fragment
    // adds nothing.
    JavaObject uri = JavaClass("android.net.Uri").CallStatic<JavaObject>("fromParts", "package", package, nullptr);
    activity.Call("startActivity",
                  JavaObject("android.content.Intent", "android.settings.APPLICATION_DETAILS_SETTINGS", uri));

    auto intents = AndroidDevice::StartedIntents();
    ASSERT_EQ(intents.size(), 2u);
    EXPECT_EQ(intents[0].Action, "android.settings.APP_NOTIFICATION_SETTINGS");
    EXPECT_EQ(intents[0].StringExtras.at("android.provider.extra.APP_PACKAGE"), "com.olvarin.tiles");
    EXPECT_EQ(intents[0].IntExtras.at("app_uid"), 10245);
    EXPECT_TRUE(intents[0].Data.empty());
    EXPECT_EQ(intents[1].Action, "android.settings.APPLICATION_DETAILS_SETTINGS");
    EXPECT_EQ(intents[1].Data, "package:com.olvarin.tiles");
    EXPECT_EQ(uri.Call<std::string>("toString"), "package:com.olvarin.tiles");
}

TEST_F(AndroidBridgeTest, RecordsEveryJavaCallInOrder) {
    SystemService("vibrator").Call("vibrate", std::int64_t{30});
    // An int argument matches no vibrate overload, so this call throws after its name has been
    // recorded.
    EXPECT_THROW(SystemService("vibrator").Call("vibrate", 30), JavaException);

    // Reading the currentActivity field is not a call and leaves no entry, so each line above adds
    // two: the service lookup and the vibrate. Entries carry no signature, which is why the failed
    // overload looks like the good one.
    EXPECT_EQ(
        AndroidDevice::Calls(),
        (std::vector<std::string>{"engine.android.PlayerActivity.getSystemService", "android.os.Vibrator.vibrate",
                                  "engine.android.PlayerActivity.getSystemService", "android.os.Vibrator.vibrate"}));
    EXPECT_EQ(AndroidDevice::CallCount("android.os.Vibrator.vibrate"), 2);
    EXPECT_EQ(AndroidDevice::CallCount("android.telephony.TelephonyManager.getDataNetworkType"), 0);
    EXPECT_EQ(AndroidDevice::Vibrations().size(), 1u);  // the unresolved call did not vibrate
}

}  // namespace
