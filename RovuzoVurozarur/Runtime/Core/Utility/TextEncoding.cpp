#include "RovuzoVurozarur/Runtime/Core/Utility/TextEncoding.h"

#include "Engine/Core/Utf8.h"

namespace RovuzoVurozarur {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The code point at `pos` (advanced past it); invalid or overlong sequences
// and surrogates yield the replacement character and consume one byte.
char32_t NextCodePoint(std::span<const std::uint8_t> bytes, size_t& pos) {
    std::uint8_t lead = bytes[pos];
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || pos + length > bytes.size()) {
        ++pos;
        return kReplacement;
    }
    char32_t c = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        std::uint8_t next = bytes[pos + i];
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return kReplacement;
        }
        c = (c << 6) | (next & 0x3F);
    }
    bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++pos;
        return kReplacement;
    }
    pos += length;
    return c;
}

std::span<const std::uint8_t> BytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

class Utf8Encoding final : public TextEncoding {
public:
    std::vector<std::uint8_t> GetBytes(std::string_view text) const override {
        std::span<const std::uint8_t> bytes = BytesOf(text);
        return {bytes.begin(), bytes.end()};
    }
    std::string GetString(std::span<const std::uint8_t> bytes) const override {
        std::string text;
        text.reserve(bytes.size());
        for (size_t pos = 0; pos < bytes.size();) Engine::AppendUtf8(text, NextCodePoint(bytes, pos));
        return text;
    }
};

class Utf16LittleEndianEncoding final : public TextEncoding {
public:
    std::vector<std::uint8_t> GetBytes(std::string_view text) const override {
        std::span<const std::uint8_t> utf8 = BytesOf(text);
        std::vector<std::uint8_t> bytes;
        bytes.reserve(text.size() * 2);
        auto unit = [&bytes](char32_t u) {
            bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(u >> 8));
        };
        for (size_t pos = 0; pos < utf8.size();) {
            char32_t c = NextCodePoint(utf8, pos);
            if (c < 0x10000) {
                unit(c);
            } else {
                c -= 0x10000;
                unit(0xD800 + (c >> 10));
                unit(0xDC00 + (c & 0x3FF));
            }
        }
        return bytes;
    }
    std::string GetString(std::span<const std::uint8_t> bytes) const override {
        std::string text;
        text.reserve(bytes.size());
        auto unitAt = [&bytes](size_t i) { return static_cast<char32_t>(bytes[i] | (bytes[i + 1] << 8)); };
        size_t i = 0;
        for (; i + 1 < bytes.size(); i += 2) {
            char32_t u = unitAt(i);
            if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
                char32_t low = unitAt(i + 2);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    Engine::AppendUtf8(text, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                    i += 2;
                    continue;
                }
            }
            Engine::AppendUtf8(text, u >= 0xD800 && u <= 0xDFFF ? kReplacement : u);
        }
        if (i < bytes.size()) Engine::AppendUtf8(text, kReplacement);  // a lone trailing byte
        return text;
    }
};

}  // namespace

const TextEncoding& TextEncoding::UTF8() {
    static const Utf8Encoding& encoding = *new Utf8Encoding();  // leaked: ProcessState.h
    return encoding;
}

const TextEncoding& TextEncoding::Unicode() {
    static const Utf16LittleEndianEncoding& encoding = *new Utf16LittleEndianEncoding();  // leaked: ProcessState.h
    return encoding;
}

}  // namespace RovuzoVurozarur
