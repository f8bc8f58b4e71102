/*
 * Answers questions about the device, its locale and its network from the current profile. Device
 * and Locale fetch one field by member pointer under the profile's lock, and the public getters
 * are thin calls to them. RegionName is the exception that computes something: it derives the
 * region from the culture's name. The two name functions give the spellings that profile files
 * must use.
 */
#include "Engine/Device/SystemInfo.h"

#include <cctype>

#include "Engine/Core/Ascii.h"
#include "Engine/Device/DeviceProfile.h"

namespace Engine {
namespace {

using DeviceFacts = DeviceProfile::DeviceFacts;
using LocaleFacts = DeviceProfile::LocaleFacts;

// The answer is a copy made under the lock, so a returned string stays valid when the profile is
// replaced.
template <class T>
T Device(T DeviceFacts::*fact) {
    return DeviceProfile::With([fact](const DeviceProfile& profile) { return profile.device.*fact; });
}
template <class T>
T Locale(T LocaleFacts::*fact) {
    return DeviceProfile::With([fact](const DeviceProfile& profile) { return profile.locale.*fact; });
}

}  // namespace

std::string_view DeviceTypeName(DeviceType type) {
    switch (type) {
        case DeviceType::Handheld: return "Handheld";
        case DeviceType::Console: return "Console";
        case DeviceType::Desktop: return "Desktop";
        case DeviceType::Unknown: break;
    }
    // Unknown and values outside the enumeration end here, so the caller gets a name in either
    // case.
    return "Unknown";
}

std::string_view InternetReachabilityName(InternetReachability reachability) {
    switch (reachability) {
        case InternetReachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
        case InternetReachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
        case InternetReachability::NotReachable: break;
    }
    // A value outside the enumeration also counts as not reachable.
    return "NotReachable";
}

std::string SystemInfo::DeviceModel() { return Device(&DeviceFacts::model); }
std::string SystemInfo::DeviceName() { return Device(&DeviceFacts::name); }
DeviceType SystemInfo::Type() { return Device(&DeviceFacts::type); }
std::string SystemInfo::OperatingSystem() { return Device(&DeviceFacts::operatingSystem); }
int SystemInfo::SystemMemorySize() { return Device(&DeviceFacts::systemMemorySize); }
std::string SystemInfo::ProcessorType() { return Device(&DeviceFacts::processorType); }
int SystemInfo::ProcessorCount() { return Device(&DeviceFacts::processorCount); }
int SystemInfo::ProcessorFrequency() { return Device(&DeviceFacts::processorFrequency); }
std::string SystemInfo::GraphicsDeviceName() { return Device(&DeviceFacts::graphicsDeviceName); }
std::string SystemInfo::GraphicsDeviceVendor() { return Device(&DeviceFacts::graphicsDeviceVendor); }
std::string SystemInfo::GraphicsDeviceVersion() { return Device(&DeviceFacts::graphicsDeviceVersion); }
int SystemInfo::GraphicsMemorySize() { return Device(&DeviceFacts::graphicsMemorySize); }

Engine::SystemLanguage SystemInfo::SystemLanguage() { return Locale(&LocaleFacts::systemLanguage); }
std::string SystemInfo::CultureName() { return Locale(&LocaleFacts::culture); }

std::string SystemInfo::RegionName() {
    // The region is the culture's last part when that is two letters:
    // "en-US" and "zh-Hant-TW" name one, "en" and "" do not.
    std::string culture = CultureName();
    size_t dash = culture.find_last_of("-_");
    // Counts what follows the last separator. "zh-Hant-TW" has 10 characters and its last dash at
    // 7, so 10 - 7 - 1 = 2 passes; "es-419" leaves 3 and has no region here. The npos test must
    // come first, as the subtraction means nothing without a separator.
    if (dash == std::string::npos || culture.size() - dash - 1 != 2) return {};
    std::string region = culture.substr(dash + 1);
    for (char& c : region) {
        // The cast matters: isalpha is undefined for a negative char, which a non-ASCII byte can
        // be. A digit in either place gives an empty region.
        if (!std::isalpha(static_cast<unsigned char>(c))) return {};
        // "en_us" thus answers "US".
        c = Ascii::Upper(c);
    }
    return region;
}

Engine::InternetReachability SystemInfo::InternetReachability() {
    return DeviceProfile::With([](const DeviceProfile& profile) { return profile.network.reachability; });
}

}  // namespace Engine
