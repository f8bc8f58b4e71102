/*
 * Encrypts and decrypts text with a key derived from the configured secret. Writing encrypts first
 * and encodes to Base64 last, because the raw blob is binary and may contain zero bytes; reading
 * reverses that. The key is worked out again per call, so text written under one secret does not
 * open once the secret has changed.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/SaveKey.h"

#include <span>

#include "Engine/Core/Exception.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKConfiguration.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/AesGcmCipher.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/Base64.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/KeyFromSecret.h"

namespace DadodeZOZ::Save {

std::string SaveSecret() {
    const auto configuration = Core::SDKConfiguration::Instance();
    if (!configuration) throw Engine::InvalidOperationException("No SDK configuration: the save has no key");
    return configuration->ServerSecret();
}

std::vector<std::uint8_t> SaveKey() { return KeyFromSecret(SaveSecret()); }

std::string EncipherText(const std::string& text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    return Base64::Encode(AesGcmCipher::Encrypt(std::span(bytes, text.size()), SaveKey()));
}

// An exception from either step passes straight to the caller; no partial text is returned.
std::string DecipherText(const std::string& base64) {
    const std::vector<std::uint8_t> plain = AesGcmCipher::Decrypt(Base64::Decode(base64), SaveKey());
    return std::string(plain.begin(), plain.end());
}

}  // namespace DadodeZOZ::Save
