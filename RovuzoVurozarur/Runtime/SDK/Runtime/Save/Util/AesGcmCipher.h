#pragma once
// AES-256-GCM, the shell's one authenticated cipher. The backend transport,
// the local save, the purchase journal and the outside-service configuration
// all store or send its blob:
//
//   nonce (12 bytes) | cipher text (as long as the plain text) | tag (16 bytes)
//
// No associated data, no version byte: any standard AES-GCM with a 96-bit
// nonce and a 128-bit tag reads and writes the same blob under the same key.
// Every encipherment draws a fresh random nonce.
//
// Text mode enciphers UTF-8 text to Base64 under the SHA-256 of the text-mode
// password. The password is a build setting, the CMake cache value
// SHELL_TEXT_CIPHER_PASSWORD, compiled in through the generated header
// BuildSettings/TextCipherPassword.h; it has no value in the source and needs
// no settings asset, so the outside-service configuration reads before any
// other configuration exists.
//
// Failures are raised, never answered as an empty result: a wrong key length
// or a short blob as Engine::ArgumentException, a tag that does not verify as
// AuthenticationTagMismatchException (after an error line on the console),
// malformed Base64 as Engine::FormatException.
//
// Thread safety: every operation may run on any thread; each call uses its own
// cipher context. SetPassword and ResetForTests are for tests, which run
// no cipher work at the same time.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace DadodeZOZ::Save {

class AesGcmCipher {
public:
    static constexpr std::size_t NonceSize = 12;
    static constexpr std::size_t TagSize = 16;
    static constexpr std::size_t KeySize = 32;

    // The blob of plainData under a 32-byte key.
    static std::vector<std::uint8_t> Encrypt(std::span<const std::uint8_t> plainData,
                                             std::span<const std::uint8_t> key);
    // The plain text of a blob; the key is checked before the data.
    static std::vector<std::uint8_t> Decrypt(std::span<const std::uint8_t> encryptedData,
                                             std::span<const std::uint8_t> key);

    // Text mode under the password key. Engine::InvalidOperationException
    // when the password was set to the empty text.
    static std::string EncryptString(std::string_view plainText);
    static std::string DecryptString(std::string_view cipherTextBase64);

    // SHA-256 of the password's UTF-8 bytes, whatever their length.
    static std::vector<std::uint8_t> GetKeyFromPassword(std::string_view password);

    // Replaces the build setting's text-mode password for this process; the
    // empty text leaves text mode without a password. The shell never calls
    // it: tests use it to read texts made under other passwords.
    static void SetPassword(std::string_view password);
    // Back to the build setting's password. Tests only.
    static void ResetForTests();
};

}  // namespace DadodeZOZ::Save
