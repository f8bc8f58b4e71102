#pragma once
#include <cstdint>
#include <string_view>

namespace RovuzoVurozarur {

enum class FrameworkLogLevel : std::uint8_t { Debug = 0, Info = 1, Warning = 2, Error = 3, Fatal = 4 };

// The member name, for text forms; empty for an undefined value.
std::string_view EnumName(FrameworkLogLevel level);

}  // namespace RovuzoVurozarur
