#pragma once
#include <string_view>

namespace DadodeZOZ::Native {

// The kind of device the app runs on, as the SDK reports it (Env().DeviceType
// holds the member name).
enum class DeviceSimpleType { Unknown = 0, PC = 1, Mobile = 2, Tablet = 3, Console = 4 };

// The member name: "Unknown", "PC", "Mobile", "Tablet", "Console".
std::string_view DeviceSimpleTypeName(DeviceSimpleType type);

}  // namespace DadodeZOZ::Native
