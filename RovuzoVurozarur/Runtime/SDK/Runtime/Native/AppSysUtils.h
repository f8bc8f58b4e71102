#pragma once
// AppSysUtils: the facts and services that only the Android side of the
// device has, for the SDK and the game logic.
//
// No function lets a failure escape. A failing Android call writes one line
// straight to the engine console, the fixed text followed by the Java
// exception's message, and the function answers its neutral value:
//
//   GetAppBuildNumber     error   "获取 Android VersionCode 失败: "       "0"
//   GetAppInstallTime     error   "获取 Android 安装时间失败: "           0
//   GetSystemFontScale    error   "获取 Android 字体缩放失败: "           1
//   notification check    warning "无法检测 Android 通知状态 (可能是低版本 Android): "  true
//   OpenNotificationSettings error "跳转 Android 设置失败: ", then OpenAppDetailSettings
//   Vibrate               error   "Android 震动失败: "
//   HapticFeedback        error   "Android 触感反馈失败: "
//
// GetVideoDownloadNetworkType and OpenAppDetailSettings fail silently. The
// device kind is decided once per process; everything else asks Android on
// every call.
//
// Threading: the shell calls these on the main thread; they hold no locks.
#include <cstdint>
#include <functional>
#include <string>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Native/DeviceSimpleType.h"

namespace DadodeZOZ::Native::AppSysUtils {

// By the engine's device class: a console is Console, a desktop PC, a
// handheld Tablet or Mobile by IsTablet(), anything else Unknown. Decided on
// the first call and kept for the process.
DeviceSimpleType GetDeviceType();
// A screen diagonal of at least 6.8 inches (single precision), from the
// screen's pixels and density; a density of 0 or less counts as 320 dpi.
bool IsTablet();
// The member name of GetDeviceType().
std::string GetDeviceTypeString();

// The app's own versionCode as decimal text.
std::string GetAppBuildNumber();
// The app's first-install time, Unix seconds.
std::int64_t GetAppInstallTime();
// The system font scale of the activity's configuration.
float GetSystemFontScale();

// What a large download would run over: 3 Wi-Fi, 2 a 5G (NR) data network,
// 1 another data network, or when the telephony service is absent or fails,
// 0 no network. Asks the telephony service only on a data network.
int GetVideoDownloadNetworkType();

// Calls onResult at once, when given, with whether the app may post
// notifications (true when Android cannot tell).
void CheckNotificationStatus(const std::function<void(bool)>& onResult);
// Opens the app's notification settings; where that page is missing, the
// app's details page.
void OpenNotificationSettings();
// Opens the app's details page of the system settings.
void OpenAppDetailSettings();

// A one-shot vibration at the default amplitude (a plain vibration before
// API 26). Nothing on a device without a vibrator.
void Vibrate(int milliseconds);
// Type 0 click, 1 tick, other heavy click: the predefined effect from API 29,
// a vibration of 20, 40 or 80 ms before. Nothing without a vibrator.
void HapticFeedback(int type);

// Forgets the decided device kind. Tests only.
void ResetForTests();

}  // namespace DadodeZOZ::Native::AppSysUtils
