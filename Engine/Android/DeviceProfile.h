#pragma once
// What the stand-in Android device answers. Every Java call reads the
// profile when it is made, so a test may change it between calls
// (AndroidDevice::SetProfile). The defaults describe an ordinary phone on
// Android 14 with the app installed from the store.
#include <cstdint>
#include <optional>
#include <string>

namespace Engine::Android {

// The thread on which an asynchronous answer of the device reaches the app.
enum class AnswerThread {
    Main,    // the main thread, at the Update stage of a frame (StageQueue)
    Worker,  // a thread of the device's own, as a Java callback thread would be
};

// How com.olvarin.InstallReferrerBridge answers queryInstallReferrer.
struct InstallReferrerAnswer {
    // The referrer text sent back; none: the bridge never answers.
    std::optional<std::string> Referrer = "utm_source=google-play&utm_medium=organic";
    // Update passes of the main thread before the answer is sent; 0 sends it
    // from inside the query call.
    int DelayFrames = 1;
    AnswerThread Thread = AnswerThread::Main;
};

struct DeviceProfile {
    int SdkInt = 34;  // android.os.Build$VERSION.SDK_INT; classes and methods newer than it are absent
    std::string PackageName = "com.olvarin.tiles";
    std::int32_t VersionCode = 1;
    std::int64_t FirstInstallTimeMs = 1700000000000;  // PackageInfo.firstInstallTime, Unix milliseconds
    std::int32_t ApplicationUid = 10245;              // ApplicationInfo.uid
    float FontScale = 1.0f;                           // Configuration.fontScale
    std::string AndroidId = "5f3c9a1e7b2d4c60";       // Settings.Secure "android_id"; empty: the setting is null
    // The advertising id; none: the advertising-id service is not available.
    std::optional<std::string> AdvertisingId = "3f6e2b9c-41d7-4a58-9e0f-7c2a1d5b8e34";
    bool NotificationsEnabled = true;   // NotificationManager.areNotificationsEnabled()
    bool HasVibrator = true;            // getSystemService("vibrator") is null without one
    bool HasTelephony = true;           // getSystemService("phone") is null without one
    std::int32_t DataNetworkType = 13;  // TelephonyManager.getDataNetworkType(): 13 LTE, 20 NR
    std::string LocaleLanguage = "en";  // java.util.Locale.getDefault()
    std::string LocaleCountry = "US";   // may be empty, or lower case on odd devices
    InstallReferrerAnswer InstallReferrer;
};

}  // namespace Engine::Android
