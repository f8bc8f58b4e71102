/*
 * Settles the installation's id in three steps: the stored value, the Android id, a random UUID.
 * Each step runs only when the one before gave nothing usable, and a newly found id is stored
 * before it is returned. AndroidId reports failure as an empty string, so an exception and a
 * useless answer take the same path to the UUID.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Native/UniqueDeviceId.h"

#include <algorithm>
#include <cstdint>
#include <exception>

#include "Engine/Android/JavaClass.h"
#include "Engine/Console/Console.h"
#include "Engine/Core/Guid.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Prefs.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Native/CurrentActivity.h"

namespace DadodeZOZ::Native {
namespace {

namespace Prefs = RovuzoVurozarur::Utility::Prefs;
using Engine::Android::JavaObject;

constexpr std::size_t ShownCharacters = 6;

std::string AndroidId() {
    try {
        const JavaObject resolver = Detail::CurrentActivity().Call<JavaObject>("getContentResolver");
        return Engine::Android::JavaClass("android.provider.Settings$Secure")
            .CallStatic<std::string>("getString", resolver, "android_id");
    } catch (const std::exception& e) {
        Engine::Console::Error(std::string("[DeviceId] Android ID 获取失败: ") + e.what());
        return {};
    }
}

// Compares with "unknown" regardless of ASCII case and without a locale: "UNKNOWN" matches, while
// "unknown1" fails at once because it has 8 characters and not 7.
bool IsUnknown(std::string_view id) {
    constexpr std::string_view unknown = "unknown";
    if (id.size() != unknown.size()) return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const char c = id[i] >= 'A' && id[i] <= 'Z' ? static_cast<char>(id[i] - 'A' + 'a') : id[i];
        if (c != unknown[i]) return false;
    }
    return true;
}

}  // namespace

std::string UniqueDeviceId::GetDeviceId() {
    if (std::string stored = Prefs::GetString(PREF_KEY, ""); !stored.empty()) return stored;

    std::string id = AndroidId();
    if (id.empty() || IsUnknown(id)) {
        id = Engine::NewGuid();
        Engine::Console::Warning("[DeviceId] 生成了临时的随机 UUID");
    }
    // The random UUID is stored just like an Android id; without this the next call could come up
    // with a different one.
    Prefs::SetString(PREF_KEY, id, true);
    Engine::Console::Info("[DeviceId] Final ID: " + Shortened(id));
    return id;
}

// An id of 16 characters shows 6 and one of 8 shows 4; a single character or an empty id shows the
// ellipsis alone.
std::string UniqueDeviceId::Shortened(std::string_view deviceId) {
    // A short id would be shown nearly whole: never more than half of it.
    const std::size_t shown = std::min(ShownCharacters, deviceId.size() / 2);
    return std::string(deviceId.substr(0, shown)) + "…";
}

}  // namespace DadodeZOZ::Native
