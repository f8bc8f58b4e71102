/*
 * Keeps one process-wide device profile behind one mutex, and copies, replaces or edits it there.
 * LoadFile builds a whole profile before it takes the lock and then hands it to Use, so a reader
 * sees the old profile or the new one, not a mixture. The from_json overloads turn enumeration
 * names in JSON into values through one shared search.
 */
#include "Engine/Device/DeviceProfile.h"

#include <fstream>
#include <mutex>

#include "Engine/Console/Console.h"
#include "Engine/Resources/SettingsReader.h"

namespace Engine {
namespace {

// Tries the values from 0 up to `last` and compares their names, so the enumeration must start at
// 0, have no gaps and end at `last`. On a throw `value` is unchanged.
template <class Enum, class Name>
void ReadByName(const nlohmann::json& json, Enum& value, Enum last, Name name, const char* what) {
    if (!json.is_string())
        throw FormatException(std::string("must be the name of a ") + what + ", but is " + json.type_name());
    const auto& text = json.get_ref<const std::string&>();
    for (int i = 0; i <= static_cast<int>(last); ++i) {
        if (name(static_cast<Enum>(i)) == text) {
            value = static_cast<Enum>(i);
            return;
        }
    }
    throw FormatException("'" + text + "' is not a " + what);
}

}  // namespace

void from_json(const nlohmann::json& json, ScreenOrientation& value) {
    ReadByName(json, value, ScreenOrientation::LandscapeRight, ScreenOrientationName, "screen orientation");
}
void from_json(const nlohmann::json& json, DeviceType& value) {
    ReadByName(json, value, DeviceType::Desktop, DeviceTypeName, "device type");
}
void from_json(const nlohmann::json& json, Engine::SystemLanguage& value) {
    ReadByName(json, value, SystemLanguage::Unknown, SystemLanguageName, "system language");
}
void from_json(const nlohmann::json& json, InternetReachability& value) {
    ReadByName(json, value, InternetReachability::ReachableViaLocalAreaNetwork, InternetReachabilityName,
               "reachability");
}

void from_json(const nlohmann::json& json, TouchPhase& value) {
    ReadByName(json, value, TouchPhase::Canceled, TouchPhaseName, "touch phase");
}
void from_json(const nlohmann::json& json, BatteryStatus& value) {
    ReadByName(json, value, BatteryStatus::Full, BatteryStatusName, "battery status");
}

std::mutex& DeviceProfile::Lock() {
    static std::mutex mutex;
    return mutex;
}

// The reference is unguarded: hold Lock() for as long as it is used.
DeviceProfile& DeviceProfile::InUse() {
    static DeviceProfile& profile = *new DeviceProfile();  // leaked: ProcessState.h
    return profile;
}

DeviceProfile DeviceProfile::Current() {
    return With([](const DeviceProfile& profile) { return profile; });
}

void DeviceProfile::Use(const DeviceProfile& profile) {
    std::lock_guard lock(Lock());
    InUse() = profile;
}

// The mutex is not recursive, so `change` must not call Current, Use, With or another Update: that
// would deadlock.
void DeviceProfile::Update(const std::function<void(DeviceProfile&)>& change) {
    std::lock_guard lock(Lock());
    change(InUse());
}

bool DeviceProfile::LoadFile(const std::filesystem::path& file) {
    std::string where = "Device profile " + file.string();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Console::Error(where + " cannot be read; the device profile stays as it was.");
        return false;
    }
    // Starts from the defaults, not from the profile in use, so nothing of an earlier file carries
    // over.
    DeviceProfile profile;
    try {
        Settings::Read(nlohmann::json::parse(in), profile);
    } catch (const std::exception& e) {
        Console::Error(where + " is invalid (" + Settings::Detail::Describe(e) +
                       "); the device profile stays as it was.");
        return false;
    }
    Use(profile);
    return true;
}

void DeviceProfile::ResetForTests() { Use(DeviceProfile()); }

}  // namespace Engine
