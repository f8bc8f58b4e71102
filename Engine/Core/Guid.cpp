/*
 * Draws 16 random bytes, stamps the version and variant bits over them and writes them as
 * hyphenated hex.
 */
#include "Engine/Core/Guid.h"

#include <openssl/rand.h>

#include <array>
#include <cstdint>
#include <random>

namespace Engine {

std::string NewGuid() {
    std::array<std::uint8_t, 16> bytes{};
    // RAND_bytes reports success only with 1; otherwise every byte is drawn again from
    // random_device.
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        std::random_device device;
        for (auto& byte : bytes) byte = static_cast<std::uint8_t>(device());
    }
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Hyphens before these bytes give groups of 8-4-4-4-12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += Digits[bytes[i] >> 4];
        text += Digits[bytes[i] & 0xF];
    }
    return text;
}

}  // namespace Engine
