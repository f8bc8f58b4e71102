#pragma once
// Facts about the device, its locale and its network, as the current device
// profile describes them (see DeviceProfile.h).
//
// Thread safety: every operation may be called from any thread.
#include <string>
#include <string_view>

#include "Engine/Device/SystemLanguage.h"

namespace Engine {

enum class DeviceType { Unknown, Handheld, Console, Desktop };
enum class InternetReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

std::string_view DeviceTypeName(DeviceType type);
std::string_view InternetReachabilityName(InternetReachability reachability);

class SystemInfo {
public:
    static std::string DeviceModel();
    static std::string DeviceName();
    static DeviceType Type();
    // The platform's own operating-system text, such as
    // "Android OS 14 / API-34 (UP1A.231005.007)".
    static std::string OperatingSystem();
    static int SystemMemorySize();  // MB
    static std::string ProcessorType();
    static int ProcessorCount();
    static int ProcessorFrequency();  // MHz

    static std::string GraphicsDeviceName();
    static std::string GraphicsDeviceVendor();
    static std::string GraphicsDeviceVersion();
    static int GraphicsMemorySize();  // MB

    static Engine::SystemLanguage SystemLanguage();
    // The current culture's name ("en-US"), and its two-letter region ("US";
    // empty when the culture names no region).
    static std::string CultureName();
    static std::string RegionName();

    // Read on every call: the network may come and go.
    static Engine::InternetReachability InternetReachability();
};

}  // namespace Engine
