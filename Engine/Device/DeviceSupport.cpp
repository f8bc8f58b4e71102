/*
 * Answers battery and support questions by copying single facts out of the current profile under
 * its lock. Nothing is cached here, so a new profile shows at the next call.
 */
#include "Engine/Device/DeviceSupport.h"

#include "Engine/Device/DeviceProfile.h"

namespace Engine {

std::string_view BatteryStatusName(BatteryStatus status) {
    switch (status) {
        case BatteryStatus::Charging: return "Charging";
        case BatteryStatus::Discharging: return "Discharging";
        case BatteryStatus::NotCharging: return "NotCharging";
        case BatteryStatus::Full: return "Full";
        case BatteryStatus::Unknown: break;
    }
    // Reached by Unknown and by values outside the enumeration; without a default label the
    // compiler can warn of an enumerator that lacks a case.
    return "Unknown";
}

Engine::BatteryStatus DeviceSupport::BatteryStatus() {
    return DeviceProfile::With([](const DeviceProfile& profile) { return profile.battery.status; });
}
float DeviceSupport::BatteryLevel() {
    return DeviceProfile::With([](const DeviceProfile& profile) { return profile.battery.level; });
}
SupportFacts DeviceSupport::Supports() {
    return DeviceProfile::With([](const DeviceProfile& profile) { return profile.supports; });
}

}  // namespace Engine
