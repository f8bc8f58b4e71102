/*
 * Turns bundle bytes into their enciphered form and back, for both schemes. The AES pair shares
 * Run for the cipher itself and handles padding around it: added before enciphering, checked and
 * cut off after deciphering. The XOR routine works in place and needs no setup.
 */
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/Encryption/BundleCipher.h"

#include <openssl/evp.h>

#include <memory>
#include <string>

#include "Engine/Core/Exception.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/Encryption/BundleStream.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKConfiguration.h"

namespace RovuzoVurozarur::BundleCipher {

namespace {

// Serves as key length, padding unit and spare room in the output buffer.
constexpr std::size_t kBlock = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

Bytes Run(const Bytes& input, const Bytes& key, bool encrypt) {
    // OpenSSL takes the key as a bare pointer and reads 16 bytes from it, so a shorter one would
    // be read past its end.
    if (key.size() != kBlock) throw Engine::Exception("The bundle key must be 16 bytes.");
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context ||
        EVP_CipherInit_ex(context.get(), EVP_aes_128_cfb128(), nullptr, key.data(), key.data(), encrypt ? 1 : 0) != 1)
        throw Engine::Exception("The bundle cipher can not be set up.");
    Bytes output(input.size() + kBlock);
    int written = 0;
    int tail = 0;
    if (EVP_CipherUpdate(context.get(), output.data(), &written, input.data(), static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(context.get(), output.data() + written, &tail) != 1)
        throw Engine::Exception("The bundle cipher failed.");
    // Cuts the spare block off again; the real length is what the two cipher calls reported.
    output.resize(static_cast<std::size_t>(written + tail));
    return output;
}

}  // namespace

Bytes OffsetKey(std::string_view aesKey) {
    if (aesKey.size() != kBlock)
        throw Engine::Exception("The bundle key (_AesKey) must be 16 bytes of UTF-8, not " +
                                std::to_string(aesKey.size()) + ".");
    return Bytes(aesKey.rbegin(), aesKey.rend());
}

Bytes ConfiguredOffsetKey() {
    auto configuration = DadodeZOZ::Core::SDKConfiguration::Instance();
    if (!configuration) throw Engine::Exception("There is no SDK configuration to take the bundle key from.");
    return OffsetKey(configuration->_AesKey);
}

Bytes AesEncrypt(const Bytes& plain, const Bytes& key) {
    Bytes padded = plain;
    // Ranges from 1 to 16, never 0, so there is always a last byte to tell the length. For 20
    // plain bytes it is 16 - 4 = 12, giving 32; empty input becomes one block of 16.
    const std::size_t pad = kBlock - plain.size() % kBlock;
    padded.insert(padded.end(), pad, static_cast<std::uint8_t>(pad));
    return Run(padded, key, true);
}

Bytes AesDecrypt(const Bytes& enciphered, const Bytes& key) {
    // Rejecting empty data also keeps plain.back() below valid.
    if (enciphered.empty() || enciphered.size() % kBlock != 0)
        throw Engine::Exception("The enciphered bundle is not a whole number of cipher blocks.");
    Bytes plain = Run(enciphered, key, false);
    const std::size_t pad = plain.back();
    bool valid = pad >= 1 && pad <= kBlock;
    // Each of the last `pad` bytes must equal `pad`. With 32 bytes ending in 12, the final twelve
    // are compared and 20 remain. The limit of 16 keeps the index inside the data, which is at
    // least one block long.
    for (std::size_t i = 0; valid && i < pad; ++i) valid = plain[plain.size() - 1 - i] == pad;
    if (!valid) throw Engine::Exception("The enciphered bundle is damaged or was enciphered under another key.");
    plain.resize(plain.size() - pad);
    return plain;
}

// Applying it twice restores the input, so one routine both enciphers and deciphers.
void Xor(std::uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) bytes[i] ^= BundleStream::KEY;
}

}  // namespace RovuzoVurozarur::BundleCipher
