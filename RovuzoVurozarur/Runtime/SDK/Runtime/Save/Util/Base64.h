#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks), the text
// form of enciphered blobs kept in the preferences and in text assets.
//
// Decode skips ASCII white space, so a text asset that ends in a line break
// still reads; anything else outside the alphabet, a wrong length or
// misplaced padding is an Engine::FormatException.
//
// Thread safe: pure functions.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace DadodeZOZ::Save::Base64 {

std::string Encode(std::span<const std::uint8_t> data);
std::vector<std::uint8_t> Decode(std::string_view text);

}  // namespace DadodeZOZ::Save::Base64
