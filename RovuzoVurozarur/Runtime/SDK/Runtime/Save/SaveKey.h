#pragma once
// The AES-256 key of the save and of SaveSecurity's signature: derived from
// SDKConfiguration::ServerSecret, read anew on every call.
// Engine::InvalidOperationException when there is no SDK configuration.
//
// Main thread (the configuration record belongs to it).
#include <cstdint>
#include <string>
#include <vector>

namespace DadodeZOZ::Save {

std::vector<std::uint8_t> SaveKey();
// The secret itself, as configured.
std::string SaveSecret();

// Base64 of the blob of `text` under the save key, and back.
std::string EncipherText(const std::string& text);
std::string DecipherText(const std::string& base64);

}  // namespace DadodeZOZ::Save
