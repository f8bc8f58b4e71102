/*
 * Signs a byte block with HMAC-SHA256 and spells the digest as hex text, throwing when OpenSSL
 * reports a failure.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/SaveSecurity.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/SaveKey.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/CryptographicException.h"

namespace DadodeZOZ::Save::SaveSecurity {

std::string CalculateSignature(std::span<const std::uint8_t> data) {
    const std::string secret = SaveSecret();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // An empty span may carry a null pointer, so a real address is passed with length zero; the
    // result is the signature of the empty message.
    static const std::uint8_t nothing = 0;
    if (!HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()), data.empty() ? &nothing : data.data(),
              data.size(), digest, &length))
        throw CryptographicException("HMAC-SHA256 failed");
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High half first, and both halves are written: 0x0F becomes 0f and keeps its leading
        // zero.
        text.push_back(hex[digest[i] >> 4]);
        text.push_back(hex[digest[i] & 0xF]);
    }
    return text;
}

}  // namespace DadodeZOZ::Save::SaveSecurity
