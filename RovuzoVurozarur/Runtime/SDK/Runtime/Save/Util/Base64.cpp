#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/Base64.h"

#include <openssl/evp.h>

#include <cstring>

#include "Engine/Core/Exception.h"

namespace DadodeZOZ::Save::Base64 {
namespace {

constexpr std::string_view Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

[[noreturn]] void Malformed() {
    throw Engine::FormatException("The input is not a valid Base-64 string.");
}

}  // namespace

std::string Encode(std::span<const std::uint8_t> data) {
    std::string text(4 * ((data.size() + 2) / 3), '\0');
    // EVP_EncodeBlock takes an int length; encode in whole 3-byte groups.
    constexpr std::size_t Chunk = 3 * (1u << 28);
    std::size_t written = 0;
    for (std::size_t offset = 0; offset < data.size(); offset += Chunk) {
        const std::size_t length = std::min(Chunk, data.size() - offset);
        written += static_cast<std::size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data() + written),
                                                            data.data() + offset, static_cast<int>(length)));
    }
    text.resize(written);
    return text;
}

std::vector<std::uint8_t> Decode(std::string_view text) {
    std::string compact;
    compact.reserve(text.size());
    for (char c : text) {
        if (!IsAsciiSpace(c)) compact.push_back(c);
    }
    if (compact.size() % 4 != 0) Malformed();

    std::size_t padding = 0;
    for (std::size_t i = 0; i < compact.size(); ++i) {
        const char c = compact[i];
        if (c == '=') {
            // Padding only in the last two places, and nothing but padding after it.
            if (i + 2 < compact.size()) Malformed();
            ++padding;
        } else if (padding > 0 || Alphabet.find(c) == std::string_view::npos) {
            Malformed();
        }
    }

    std::vector<std::uint8_t> data(compact.size() / 4 * 3);
    constexpr std::size_t Chunk = 4 * (1u << 28);
    std::size_t written = 0;
    for (std::size_t offset = 0; offset < compact.size(); offset += Chunk) {
        const std::size_t length = std::min(Chunk, compact.size() - offset);
        const int decoded = EVP_DecodeBlock(data.data() + written,
                                            reinterpret_cast<const unsigned char*>(compact.data() + offset),
                                            static_cast<int>(length));
        if (decoded < 0) Malformed();
        written += static_cast<std::size_t>(decoded);
    }
    // EVP_DecodeBlock counts the padding as zero bytes.
    data.resize(written - padding);
    return data;
}

}  // namespace DadodeZOZ::Save::Base64
