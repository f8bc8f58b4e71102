#pragma once
// The AES-256 key of a configured secret, one rule for the backend transport,
// the local save and the experiment store: the secret's UTF-8 bytes when they
// are exactly 32 bytes long (bytes, not characters), otherwise their SHA-256.
//
// Thread safe: a pure function.
#include <cstdint>
#include <string_view>
#include <vector>

namespace DadodeZOZ::Save {

std::vector<std::uint8_t> KeyFromSecret(std::string_view secret);

}  // namespace DadodeZOZ::Save
