// The notification permission and the system settings pages of the app.
#include <exception>

#include "Engine/Android/JavaClass.h"
#include "Engine/Console/Console.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Native/AppSysUtils.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Native/CurrentActivity.h"

namespace DadodeZOZ::Native::AppSysUtils {
namespace {

using Engine::Android::JavaClass;
using Engine::Android::JavaObject;

// Older systems cannot tell; the app then assumes it may notify.
bool IsAndroidNotificationEnabled() {
    // The query needs the activity, the notification service and its areNotificationsEnabled
    // method in turn; a std::exception from one of these steps leads to the catch.
    try {
        return Detail::CurrentActivity()
            .Call<JavaObject>("getSystemService", "notification")
            .Call<bool>("areNotificationsEnabled");
    } catch (const std::exception& e) {
        Engine::Console::Warning(std::string("无法检测 Android 通知状态 (可能是低版本 Android): ") + e.what());
        // True therefore means either enabled or impossible to find out; only a plain answer from
        // the system gives false.
        return true;
    }
}

}  // namespace

// The callback runs before this method returns, on the caller's own thread. An empty callback
// skips the query as well.
void CheckNotificationStatus(const std::function<void(bool)>& onResult) {
    if (onResult) onResult(IsAndroidNotificationEnabled());
}

// Opens the system's notification page for this app. A std::exception at any step, from fetching
// the activity to startActivity, is logged and leads to OpenAppDetailSettings instead.
void OpenNotificationSettings() {
    try {
        const JavaObject activity = Detail::CurrentActivity();
        const auto packageName = activity.Call<std::string>("getPackageName");
        const auto uid = activity.Call<JavaObject>("getApplicationInfo").Get<int>("uid");
        JavaObject intent("android.content.Intent", "android.settings.APP_NOTIFICATION_SETTINGS");
        // The app is named in two ways because the extras changed with Android 8: from then on the
        // page reads APP_PACKAGE, while Android 5 to 7 read app_package and app_uid. An extra the
        // page does not know does no harm.
        intent.Call<JavaObject>("putExtra", "android.provider.extra.APP_PACKAGE", packageName);
        intent.Call<JavaObject>("putExtra", "app_package", packageName);
        intent.Call<JavaObject>("putExtra", "app_uid", uid);
        activity.Call("startActivity", intent);
    } catch (const std::exception& e) {
        Engine::Console::Error(std::string("跳转 Android 设置失败: ") + e.what());
        OpenAppDetailSettings();
    }
}

void OpenAppDetailSettings() {
    try {
        const JavaObject activity = Detail::CurrentActivity();
        const auto packageName = activity.Call<std::string>("getPackageName");
        // fromParts takes scheme, scheme-specific part and fragment; the null leaves the fragment
        // out. For the package com.example.app the result is package:com.example.app, which tells
        // the details page which app to show.
        const auto uri =
            JavaClass("android.net.Uri").CallStatic<JavaObject>("fromParts", "package", packageName, nullptr);
        const JavaObject intent("android.content.Intent", "android.settings.APPLICATION_DETAILS_SETTINGS", uri);
        activity.Call("startActivity", intent);
    } catch (const std::exception&) {
        // The last resort of the settings pages: nothing further to offer.
    }
}

}  // namespace DadodeZOZ::Native::AppSysUtils
