#include "RovuzoVurozarur/Runtime/SDK/Runtime/Native/UniqueDeviceId.h"

#include <fmt/format.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <random>

#include "Engine/Android/JavaClass.h"
#include "Engine/Console/Console.h"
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

bool IsUnknown(std::string_view id) {
    constexpr std::string_view unknown = "unknown";
    if (id.size() != unknown.size()) return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const char c = id[i] >= 'A' && id[i] <= 'Z' ? static_cast<char>(id[i] - 'A' + 'a') : id[i];
        if (c != unknown[i]) return false;
    }
    return true;
}

// A version-4 UUID from the secure random source.
std::string RandomUuid() {
    std::array<std::uint8_t, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        std::random_device device;
        for (auto& byte : bytes) byte = static_cast<std::uint8_t>(device());
    }
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += fmt::format("{:02x}", bytes[i]);
    }
    return text;
}

}  // namespace

std::string UniqueDeviceId::GetDeviceId() {
    if (std::string stored = Prefs::GetString(PREF_KEY, ""); !stored.empty()) return stored;

    std::string id = AndroidId();
    if (id.empty() || IsUnknown(id)) {
        id = RandomUuid();
        Engine::Console::Warning("[DeviceId] 生成了临时的随机 UUID");
    }
    Prefs::SetString(PREF_KEY, id, true);
    Engine::Console::Info("[DeviceId] Final ID: " + Shortened(id));
    return id;
}

std::string UniqueDeviceId::Shortened(std::string_view deviceId) {
    // A short id would be shown nearly whole: never more than half of it.
    const std::size_t shown = std::min(ShownCharacters, deviceId.size() / 2);
    return std::string(deviceId.substr(0, shown)) + "…";
}

}  // namespace DadodeZOZ::Native
