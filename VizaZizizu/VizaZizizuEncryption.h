#pragma once
// The experiment store's byte cipher: the shell's AES-256-GCM blob
// (nonce 12 | cipher text | tag 16, at least 28 bytes) under a 32-byte key,
// with the same checks, errors and console lines as AesGcmCipher, whose
// operations these are.
//
// Thread safe: no shared state.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/AesGcmCipher.h"

namespace DadodeZOZ::VizaZizizu::VizaZizizuEncryption {

inline constexpr std::size_t NonceSize = Save::AesGcmCipher::NonceSize;
inline constexpr std::size_t TagSize = Save::AesGcmCipher::TagSize;
inline constexpr std::size_t KeySize = Save::AesGcmCipher::KeySize;

inline std::vector<std::uint8_t> Encrypt(std::span<const std::uint8_t> plainData, std::span<const std::uint8_t> key) {
    return Save::AesGcmCipher::Encrypt(plainData, key);
}
inline std::vector<std::uint8_t> Decrypt(std::span<const std::uint8_t> encryptedData,
                                         std::span<const std::uint8_t> key) {
    return Save::AesGcmCipher::Decrypt(encryptedData, key);
}

}  // namespace DadodeZOZ::VizaZizizu::VizaZizizuEncryption
