/*
 * Converts hexadecimal text to a colour by reading two digits per channel; HexToColor checks the
 * length before Component indexes into the text.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/HexColor.h"

#include <string>

#include "Engine/Core/Exception.h"

namespace DadodeZOZ::Core::SDKUtil {

namespace {

int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

// `at + 1` must lie inside the text. "80" is 8 * 16 + 0 = 128, which gives about 0.502.
float Component(std::string_view hex, std::size_t at) {
    const int high = HexDigit(hex[at]);
    const int low = HexDigit(hex[at + 1]);
    if (high < 0 || low < 0)
        throw Engine::FormatException("'" + std::string(hex) + "' is not a hexadecimal colour (RRGGBB or RRGGBBAA).");
    return static_cast<float>(high * 16 + low) / 255.0f;
}

}  // namespace

Engine::Color HexToColor(std::string_view hex) {
    if (hex.size() < 6)
        throw Engine::FormatException("'" + std::string(hex) + "' is not a hexadecimal colour (RRGGBB or RRGGBBAA).");
    Engine::Color color;
    color.r = Component(hex, 0);
    color.g = Component(hex, 2);
    color.b = Component(hex, 4);
    // With seven characters the last one is ignored and alpha stays 1.
    color.a = hex.size() >= 8 ? Component(hex, 6) : 1.0f;
    return color;
}

}  // namespace DadodeZOZ::Core::SDKUtil
