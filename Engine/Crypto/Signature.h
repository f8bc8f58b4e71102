#pragma once
// Ed25519 signatures over byte strings. The shell verifies downloaded content
// manifests and game-logic modules with a public key taken from its settings;
// the content tools sign with the matching private key, which never ships.
//
// Keys are PEM texts (the form `openssl genpkey -algorithm ed25519` writes).
// Signatures are the raw 64 bytes. Thread safe: no shared state.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Crypto {

using Bytes = std::vector<std::uint8_t>;

// True only for a well-formed key, a 64-byte signature and an exact match.
bool VerifySignature(std::string_view publicKeyPem, std::span<const std::uint8_t> data,
                     std::span<const std::uint8_t> signature);

// The signature, or nothing when the key does not parse.
std::optional<Bytes> Sign(std::string_view privateKeyPem, std::span<const std::uint8_t> data);

// Lower-case hex of SHA-256, the digest content manifests list per file.
std::string Sha256Hex(std::span<const std::uint8_t> data);

std::string ToHex(std::span<const std::uint8_t> data);
// Nothing when the text is not an even run of hex digits.
std::optional<Bytes> FromHex(std::string_view hex);

}  // namespace Engine::Crypto
