/*
 * Converts between the program's UTF-8 strings and encoded bytes, through two stateless encoders
 * that are each created once and shared by reference. The UTF-8 one copies bytes out unchanged and
 * repairs them only on the way in; the UTF-16 one goes through code points and writes the low byte
 * of each unit first, without a byte order mark.
 */
#include "RovuzoVurozarur/Runtime/Core/Utility/TextEncoding.h"

#include "Engine/Core/Utf8.h"

namespace RovuzoVurozarur {
namespace {

// Reinterprets the same memory without copying, so the result must not outlive the text.
std::span<const std::uint8_t> BytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string_view TextOf(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

class Utf8Encoding final : public TextEncoding {
public:
    std::vector<std::uint8_t> GetBytes(std::string_view text) const override {
        std::span<const std::uint8_t> bytes = BytesOf(text);
        return {bytes.begin(), bytes.end()};
    }
    std::string GetString(std::span<const std::uint8_t> bytes) const override {
        return Engine::Utf8::Repaired(TextOf(bytes), Engine::Utf8::Replacement::PerByte);
    }
};

class Utf16LittleEndianEncoding final : public TextEncoding {
public:
    std::vector<std::uint8_t> GetBytes(std::string_view text) const override {
        std::vector<std::uint8_t> bytes;
        bytes.reserve(text.size() * 2);
        auto unit = [&bytes](char32_t u) {
            bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(u >> 8));
        };
        for (char32_t c : Engine::Utf8::CodePoints(text)) {
            if (c < 0x10000) {
                unit(c);
            } else {
                // Code points above 0xFFFF need two units. U+1F600 minus 0x10000 is 0xF600, whose
                // upper bits give 0xD83D and lower ten bits 0xDE00, written as 3D D8 00 DE.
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
            // A pair is read only if the second unit is complete. When it is not a low surrogate,
            // only the first unit is replaced and the second is then decoded on its own.
            if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
                char32_t low = unitAt(i + 2);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    Engine::Utf8::Append(text, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                    i += 2;
                    continue;
                }
            }
            Engine::Utf8::Append(text, u >= 0xD800 && u <= 0xDFFF ? Engine::Utf8::ReplacementCharacter : u);
        }
        if (i < bytes.size()) Engine::Utf8::Append(text, Engine::Utf8::ReplacementCharacter);  // a lone trailing byte
        return text;
    }
};

}  // namespace

// The local static is initialised once, even with concurrent first calls, so callers get the same
// object each time.
const TextEncoding& TextEncoding::UTF8() {
    static const Utf8Encoding& encoding = *new Utf8Encoding();  // leaked: ProcessState.h
    return encoding;
}

const TextEncoding& TextEncoding::Unicode() {
    static const Utf16LittleEndianEncoding& encoding = *new Utf16LittleEndianEncoding();  // leaked: ProcessState.h
    return encoding;
}

}  // namespace RovuzoVurozarur
