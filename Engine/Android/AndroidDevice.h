#pragma once
// The Android device behind the Java bridge, as the stand-in plays it. Its
// Java classes answer from the DeviceProfile and behave as a device of that
// API level would: classes and methods newer than SdkInt are absent, the
// package manager knows only the app's own package, a missing vibrator or
// telephony service is a null service, a settings page the system does not
// have cannot be started.
//
// Its classes: the player activity (PlayerActivityClass) and
// android.app.Application as contexts (getPackageName, getPackageManager,
// getApplicationInfo, getApplicationContext, getResources, getContentResolver,
// getSystemService "vibrator" / "notification" / "phone"; the activity also
// startActivity), PackageManager.getPackageInfo with PackageInfo.versionCode
// and firstInstallTime, ApplicationInfo.uid, Resources.getConfiguration with
// Configuration.fontScale, Settings$Secure.getString, Build$VERSION.SDK_INT,
// NotificationManager.areNotificationsEnabled, Vibrator and VibrationEffect,
// TelephonyManager.getDataNetworkType, Intent (action, data URI, putExtra),
// Uri.fromParts, Locale.getDefault, the advertising-id client and
// com.olvarin.InstallReferrerBridge.queryInstallReferrer, which answers
// through NativeMessages.
//
// Tests script it: change the profile, make a Java method throw, choose
// when and on which thread the install-referrer bridge answers, and read
// back what the app did (calls, vibrations, started intents, referrer
// queries).
//
// Threading: every operation may be called from any thread.
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Android/DeviceProfile.h"
#include "Engine/Android/DeviceRecords.h"
#include "Engine/Android/JavaException.h"

namespace Engine::Android {

class AndroidDevice {
public:
    static DeviceProfile Profile();
    static void SetProfile(DeviceProfile profile);

    // From now on every call of the Java method `javaMethod`, written as
    // "dotted.ClassName.method" ("android.content.Intent.<init>" for a
    // constructor), throws `exception`, whatever its arguments. Throws
    // std::invalid_argument when the device has no such method.
    static void ThrowOn(std::string_view javaMethod, JavaException exception);

    // Every Java method called so far, as "dotted.ClassName.method", in order;
    // calls that failed to resolve count too.
    static std::vector<std::string> Calls();
    static int CallCount(std::string_view javaMethod);
    static std::vector<Vibration> Vibrations();
    static std::vector<Intent> StartedIntents();
    static std::vector<ReferrerQuery> ReferrerQueries();

    // Waits for the answers being sent from worker threads (AnswerThread::Worker).
    static void JoinAnswerThreads();

    // The default profile, nothing scripted, nothing recorded; answers not yet
    // sent are dropped. Tests only.
    static void Reset();
};

}  // namespace Engine::Android
