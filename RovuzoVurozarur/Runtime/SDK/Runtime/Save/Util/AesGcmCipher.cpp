#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/AesGcmCipher.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "BuildSettings/TextCipherPassword.h"
#include "Engine/Console/Console.h"
#include "Engine/Core/Exception.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/Base64.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/CryptographicException.h"

namespace DadodeZOZ::Save {
namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// EVP updates take an int length; larger inputs go through in pieces.
constexpr std::size_t UpdateChunk = 1u << 30;

struct PasswordSetting {
    std::mutex lock;
    std::string value{BuildSettings::TextCipherPassword};
};

PasswordSetting& Password() {
    static PasswordSetting& setting = *new PasswordSetting();  // leaked: ProcessState.h
    return setting;
}

std::string OpenSslErrorText(std::string_view step) {
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return std::string(step) + " failed";
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

void CheckKey(std::span<const std::uint8_t> key) {
    if (key.size() != AesGcmCipher::KeySize) {
        throw Engine::ArgumentException("Key must be " + std::to_string(AesGcmCipher::KeySize) + " bytes.");
    }
}

CipherContext NewContext() {
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context) throw std::bad_alloc();
    return context;
}

[[noreturn]] void FailEncryption(std::string_view step) {
    const std::string message = OpenSslErrorText(step);
    Engine::Console::Error("GCM Encryption Error: " + message);
    throw CryptographicException(message);
}

std::vector<std::uint8_t> TextModeKey() {
    std::string password;
    {
        std::lock_guard guard(Password().lock);
        password = Password().value;
    }
    if (password.empty()) {
        throw Engine::InvalidOperationException(
            "AesGcmCipher text mode has no password: it was set to the empty text.");
    }
    return AesGcmCipher::GetKeyFromPassword(password);
}

}  // namespace

std::vector<std::uint8_t> AesGcmCipher::Encrypt(std::span<const std::uint8_t> plainData,
                                                std::span<const std::uint8_t> key) {
    CheckKey(key);
    std::vector<std::uint8_t> blob(NonceSize + plainData.size() + TagSize);
    std::uint8_t* nonce = blob.data();
    std::uint8_t* cipherText = nonce + NonceSize;
    std::uint8_t* tag = cipherText + plainData.size();

    if (RAND_bytes(nonce, static_cast<int>(NonceSize)) != 1) FailEncryption("RAND_bytes");
    CipherContext context = NewContext();
    if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(NonceSize), nullptr) != 1 ||
        EVP_EncryptInit_ex(context.get(), nullptr, nullptr, key.data(), nonce) != 1) {
        FailEncryption("EVP_EncryptInit_ex");
    }
    std::size_t written = 0;
    for (std::size_t offset = 0; offset < plainData.size(); offset += UpdateChunk) {
        const int length = static_cast<int>(std::min(UpdateChunk, plainData.size() - offset));
        int produced = 0;
        if (EVP_EncryptUpdate(context.get(), cipherText + written, &produced, plainData.data() + offset, length) != 1) {
            FailEncryption("EVP_EncryptUpdate");
        }
        written += static_cast<std::size_t>(produced);
    }
    int produced = 0;
    if (EVP_EncryptFinal_ex(context.get(), cipherText + written, &produced) != 1) FailEncryption("EVP_EncryptFinal_ex");
    if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(TagSize), tag) != 1) {
        FailEncryption("EVP_CTRL_GCM_GET_TAG");
    }
    return blob;
}

std::vector<std::uint8_t> AesGcmCipher::Decrypt(std::span<const std::uint8_t> encryptedData,
                                                std::span<const std::uint8_t> key) {
    CheckKey(key);
    if (encryptedData.size() < NonceSize + TagSize) throw Engine::ArgumentException("Data too short.");
    const auto nonce = encryptedData.first(NonceSize);
    const auto cipherText = encryptedData.subspan(NonceSize, encryptedData.size() - NonceSize - TagSize);
    // OpenSSL's set-tag control takes a mutable pointer; it only reads.
    std::uint8_t tag[TagSize];
    std::copy_n(encryptedData.end() - TagSize, TagSize, tag);

    CipherContext context = NewContext();
    if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(NonceSize), nullptr) != 1 ||
        EVP_DecryptInit_ex(context.get(), nullptr, nullptr, key.data(), nonce.data()) != 1) {
        throw CryptographicException(OpenSslErrorText("EVP_DecryptInit_ex"));
    }
    std::vector<std::uint8_t> plain(cipherText.size());
    std::size_t written = 0;
    for (std::size_t offset = 0; offset < cipherText.size(); offset += UpdateChunk) {
        const int length = static_cast<int>(std::min(UpdateChunk, cipherText.size() - offset));
        int produced = 0;
        if (EVP_DecryptUpdate(context.get(), plain.data() + written, &produced, cipherText.data() + offset, length) !=
            1) {
            throw CryptographicException(OpenSslErrorText("EVP_DecryptUpdate"));
        }
        written += static_cast<std::size_t>(produced);
    }
    int produced = 0;
    if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(TagSize), tag) != 1) {
        throw CryptographicException(OpenSslErrorText("EVP_CTRL_GCM_SET_TAG"));
    }
    if (EVP_DecryptFinal_ex(context.get(), plain.data() + written, &produced) != 1) {
        // Unverified plain text never leaves this function, not even in part.
        OPENSSL_cleanse(plain.data(), plain.size());
        ERR_clear_error();
        Engine::Console::Error("解密失败：数据被篡改或密钥错误！Tag mismatch.");
        throw AuthenticationTagMismatchException();
    }
    plain.resize(written + static_cast<std::size_t>(produced));
    return plain;
}

std::string AesGcmCipher::EncryptString(std::string_view plainText) {
    const std::vector<std::uint8_t> key = TextModeKey();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(plainText.data());
    return Base64::Encode(Encrypt({bytes, plainText.size()}, key));
}

std::string AesGcmCipher::DecryptString(std::string_view cipherTextBase64) {
    const std::vector<std::uint8_t> blob = Base64::Decode(cipherTextBase64);
    const std::vector<std::uint8_t> plain = Decrypt(blob, TextModeKey());
    return {plain.begin(), plain.end()};
}

std::vector<std::uint8_t> AesGcmCipher::GetKeyFromPassword(std::string_view password) {
    std::vector<std::uint8_t> digest(KeySize);
    unsigned int length = 0;
    if (EVP_Digest(password.data(), password.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1) {
        throw CryptographicException(OpenSslErrorText("EVP_Digest"));
    }
    return digest;
}

void AesGcmCipher::SetPassword(std::string_view password) {
    std::lock_guard guard(Password().lock);
    Password().value = password;
}

void AesGcmCipher::ResetForTests() { SetPassword(BuildSettings::TextCipherPassword); }

}  // namespace DadodeZOZ::Save
