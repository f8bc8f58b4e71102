/*
 * Maps each device kind to a fixed name; a number without a member leaves the switch and gives
 * "Unknown" as well.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Native/DeviceSimpleType.h"

namespace DadodeZOZ::Native {

// The views point at string literals, so callers may keep them.
std::string_view DeviceSimpleTypeName(DeviceSimpleType type) {
    switch (type) {
        case DeviceSimpleType::PC: return "PC";
        case DeviceSimpleType::Mobile: return "Mobile";
        case DeviceSimpleType::Tablet: return "Tablet";
        case DeviceSimpleType::Console: return "Console";
        case DeviceSimpleType::Unknown: break;
    }
    return "Unknown";
}

}  // namespace DadodeZOZ::Native
