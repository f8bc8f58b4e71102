#pragma once
#include <cstdint>

namespace RovuzoVurozarur {

// When the debugger overlay is active, decided once at its start-up.
enum class DebuggerActiveWindowType : std::uint8_t {
    AlwaysOpen = 0,
    OnlyOpenWhenDevelopment = 1,
    OnlyOpenInEditor = 2,
    AlwaysClose = 3,
};

}  // namespace RovuzoVurozarur
