#pragma once
// SaveSecurity::CalculateSignature: the HMAC-SHA256 of a byte block keyed
// with the UTF-8 bytes of SDKConfiguration::ServerSecret exactly as they are
// (not the save's derived key), as 64 lower-case hex digits. Offered to the
// game logic to sign what it sends.
//
// Main thread (it reads the configuration record).
#include <cstdint>
#include <span>
#include <string>

namespace DadodeZOZ::Save::SaveSecurity {

std::string CalculateSignature(std::span<const std::uint8_t> data);

}  // namespace DadodeZOZ::Save::SaveSecurity
