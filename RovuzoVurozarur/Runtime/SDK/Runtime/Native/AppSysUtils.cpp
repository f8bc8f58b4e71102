// The app's package facts, the font scale and the download network kind.
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Native/AppSysUtils.h"

#include <exception>

#include "Engine/Android/JavaObject.h"
#include "Engine/Console/Console.h"
#include "Engine/Device/SystemInfo.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Native/CurrentActivity.h"

namespace DadodeZOZ::Native::AppSysUtils {
namespace {

using Engine::Android::JavaObject;

// Android's TelephonyManager.NETWORK_TYPE_NR.
constexpr int NetworkTypeNr = 20;

// Catches nothing itself: a failed Java call passes to the calling getter, whose try logs it and
// picks the neutral value.
JavaObject OwnPackageInfo() {
    const JavaObject activity = Detail::CurrentActivity();
    const auto packageName = activity.Call<std::string>("getPackageName");
    // Flags 0 request no optional sections; versionCode and firstInstallTime are filled in
    // regardless.
    return activity.Call<JavaObject>("getPackageManager").Call<JavaObject>("getPackageInfo", packageName, 0);
}

// Tells 5G from other mobile data: network type 20 gives 2, while LTE, type 13, gives 1.
int DataNetworkKind() {
    try {
        const JavaObject telephony = Detail::CurrentActivity().Call<JavaObject>("getSystemService", "phone");
        // A null service counts as ordinary mobile data, before any call is made through it.
        if (!telephony) return 1;
        return telephony.Call<int>("getDataNetworkType") == NetworkTypeNr ? 2 : 1;
    } catch (const std::exception&) {
        return 1;
    }
}

}  // namespace

std::string GetAppBuildNumber() {
    try {
        return std::to_string(OwnPackageInfo().Get<int>("versionCode"));
    } catch (const std::exception& e) {
        Engine::Console::Error(std::string("获取 Android VersionCode 失败: ") + e.what());
        return "0";
    }
}

std::int64_t GetAppInstallTime() {
    try {
        // Android gives milliseconds since the epoch, which need 64 bits; the integer division
        // drops the fraction, so 1700000000999 becomes 1700000000.
        return OwnPackageInfo().Get<std::int64_t>("firstInstallTime") / 1000;
    } catch (const std::exception& e) {
        Engine::Console::Error(std::string("获取 Android 安装时间失败: ") + e.what());
        return 0;
    }
}

float GetSystemFontScale() {
    try {
        return Detail::CurrentActivity()
            .Call<JavaObject>("getResources")
            .Call<JavaObject>("getConfiguration")
            .Get<float>("fontScale");
    } catch (const std::exception& e) {
        Engine::Console::Error(std::string("获取 Android 字体缩放失败: ") + e.what());
        // 1 is Android's unscaled font size, so a caller multiplying by the result keeps its
        // sizes.
        return 1.0f;
    }
}

int GetVideoDownloadNetworkType() {
    switch (Engine::SystemInfo::InternetReachability()) {
        case Engine::InternetReachability::ReachableViaLocalAreaNetwork: return 3;
        case Engine::InternetReachability::NotReachable: return 0;
        case Engine::InternetReachability::ReachableViaCarrierDataNetwork: return DataNetworkKind();
    }
    // Reached only for a value outside the three cases, which then counts as ordinary mobile data
    // rather than as no network.
    return 1;
}

}  // namespace DadodeZOZ::Native::AppSysUtils
