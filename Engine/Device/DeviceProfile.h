#pragma once
// The device the shell pretends to run on. Screen and SystemInfo answer from
// the current profile; the app loads one from a JSON file at start (an app
// option names it), tests build one and Use() it.
//
// Without a file the profile is a fixed, ordinary Android phone, so runs are
// the same on every host. A profile file is a JSON object with the sections
// and field names below; missing fields keep these defaults, unknown ones are
// ignored, enumerations are written by name ("Portrait", "English",
// "ReachableViaLocalAreaNetwork"):
//
//     {"screen": {"width": 1600, "height": 2560, "dpi": 320},
//      "locale": {"systemLanguage": "ChineseTraditional", "culture": "zh-TW"},
//      "network": {"reachability": "NotReachable"}}
//
// The sections for input, the battery, support flags, the graphics device and
// the quality levels are described in DeviceFacts.h.
//
// Thread safety: every operation may be called from any thread.
#include <filesystem>
#include <functional>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "Engine/Device/DeviceFacts.h"
#include "Engine/Device/Screen.h"
#include "Engine/Device/SystemInfo.h"
#include "Engine/Resources/SettingsFields.h"

namespace Engine {

struct DeviceProfile {
    struct ScreenFacts {
        int width = 1080;
        int height = 2400;
        float dpi = 420;
        int refreshRate = 60;
        ScreenRect safeArea{0, 0, 1080, 2310};
        ScreenOrientation orientation = ScreenOrientation::Portrait;
        int sleepTimeout = Screen::SystemSetting;
        ENGINE_SETTINGS_FIELDS(width, height, dpi, refreshRate, safeArea, orientation, sleepTimeout)
    };
    struct DeviceFacts {
        std::string model = "Generic Android Phone";
        std::string name = "Phone";
        DeviceType type = DeviceType::Handheld;
        std::string operatingSystem = "Android OS 14 / API-34 (UP1A.231005.007)";
        int systemMemorySize = 7680;
        std::string processorType = "ARM64 FP ASIMD AES";
        int processorCount = 8;
        int processorFrequency = 2400;
        std::string graphicsDeviceName = "Generic Mobile GPU";
        std::string graphicsDeviceVendor = "Generic";
        std::string graphicsDeviceVersion = "OpenGL ES 3.2";
        int graphicsMemorySize = 2048;
        ENGINE_SETTINGS_FIELDS(model, name, type, operatingSystem, systemMemorySize, processorType, processorCount,
                               processorFrequency, graphicsDeviceName, graphicsDeviceVendor, graphicsDeviceVersion,
                               graphicsMemorySize)
    };
    struct LocaleFacts {
        Engine::SystemLanguage systemLanguage = SystemLanguage::English;
        std::string culture = "en-US";
        ENGINE_SETTINGS_FIELDS(systemLanguage, culture)
    };
    struct NetworkFacts {
        InternetReachability reachability = InternetReachability::ReachableViaLocalAreaNetwork;
        ENGINE_SETTINGS_FIELDS(reachability)
    };

    ScreenFacts screen;
    DeviceFacts device;
    LocaleFacts locale;
    NetworkFacts network;
    InputFacts input;
    BatteryFacts battery;
    SupportFacts supports;
    GraphicsFacts graphics;
    QualityFacts quality;
    ENGINE_SETTINGS_FIELDS(screen, device, locale, network, input, battery, supports, graphics, quality)

    // A copy of the profile in use.
    static DeviceProfile Current();
    // Makes `profile` the one in use, at once for every reader.
    static void Use(const DeviceProfile& profile);
    // Reads a profile file over the defaults and uses it. On a missing or bad
    // file: an error on the console, the profile in use stays, false.
    static bool LoadFile(const std::filesystem::path& file);

    // Changes facts of the profile in use, in place, under its lock.
    static void Update(const std::function<void(DeviceProfile&)>& change);

    // Answers `read` of the profile in use, under its lock, without copying
    // the rest of the profile.
    template <class Read>
    static auto With(Read&& read) {
        std::lock_guard lock(Lock());
        return read(static_cast<const DeviceProfile&>(InUse()));
    }

    // Back to the default profile. Tests only.
    static void ResetForTests();

private:
    static std::mutex& Lock();
    static DeviceProfile& InUse();
};

// How a profile file spells the enumerations: by name; any other text or a
// number is an error.
void from_json(const nlohmann::json& json, ScreenOrientation& value);
void from_json(const nlohmann::json& json, DeviceType& value);
void from_json(const nlohmann::json& json, Engine::SystemLanguage& value);
void from_json(const nlohmann::json& json, InternetReachability& value);
void from_json(const nlohmann::json& json, TouchPhase& value);
void from_json(const nlohmann::json& json, BatteryStatus& value);

}  // namespace Engine
