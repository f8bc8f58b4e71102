#pragma once
// A text encoding for the byte converters. Texts are UTF-8 std::strings; an
// encoding turns them into its bytes and back, replacing invalid sequences
// with U+FFFD. UTF8 is the default; Unicode is UTF-16 little-endian, the form
// of 16-bit character data.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace RovuzoVurozarur {

class TextEncoding {
public:
    virtual ~TextEncoding() = default;

    virtual std::vector<std::uint8_t> GetBytes(std::string_view text) const = 0;
    virtual std::string GetString(std::span<const std::uint8_t> bytes) const = 0;

    static const TextEncoding& UTF8();
    static const TextEncoding& Unicode();
};

}  // namespace RovuzoVurozarur
