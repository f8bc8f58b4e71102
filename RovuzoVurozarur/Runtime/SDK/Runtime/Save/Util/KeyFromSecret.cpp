/*
 * Turns a secret into key bytes: one of exactly KeySize bytes is copied unchanged, any other goes
 * through AesGcmCipher.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/KeyFromSecret.h"

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/AesGcmCipher.h"

namespace DadodeZOZ::Save {

std::vector<std::uint8_t> KeyFromSecret(std::string_view secret) {
    if (secret.size() == AesGcmCipher::KeySize) return {secret.begin(), secret.end()};
    return AesGcmCipher::GetKeyFromPassword(secret);
}

}  // namespace DadodeZOZ::Save
