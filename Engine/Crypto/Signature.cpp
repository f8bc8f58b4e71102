/*
 * Signs and verifies with Ed25519 and hashes with SHA-256 through OpenSSL's EVP interface, and
 * converts bytes to and from hex. Both signature functions parse their PEM key through ReadKey on
 * each call, then pass the whole data to a fresh digest context in one shot. OpenSSL objects are
 * held by unique_ptr with the deleters below, so early returns free them. Key and signature
 * failures come back as false or nullopt.
 */
#include "Engine/Crypto/Signature.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace Engine::Crypto {
namespace {

struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

Pkey ReadKey(std::string_view pem, bool isPrivate) {
    // The BIO reads pem in place by its length, so the text needs no terminator but must stay
    // alive until the key is parsed.
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio) return nullptr;
    EVP_PKEY* key = isPrivate ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr)
                              : PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr);
    // Owned before the algorithm check, so that a rejected key is freed too.
    Pkey owned(key);
    if (owned && EVP_PKEY_get_id(owned.get()) != EVP_PKEY_ED25519) return nullptr;  // no other algorithm is trusted
    return owned;
}

}  // namespace

bool VerifySignature(std::string_view publicKeyPem, std::span<const std::uint8_t> data,
                     std::span<const std::uint8_t> signature) {
    if (signature.size() != 64) return false;
    Pkey key = ReadKey(publicKeyPem, false);
    if (!key) return false;
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    // The digest argument stays null because Ed25519 does its own hashing; naming a digest would
    // make the init fail.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    // Only 1 means a match. Errors can be negative, which a plain truth test would take for
    // success.
    return EVP_DigestVerify(ctx.get(), signature.data(), signature.size(), data.data(), data.size()) == 1;
}

std::optional<Bytes> Sign(std::string_view privateKeyPem, std::span<const std::uint8_t> data) {
    Pkey key = ReadKey(privateKeyPem, true);
    if (!key) return std::nullopt;
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return std::nullopt;
    size_t length = 0;
    // With a null buffer this call only reports the size needed; the second call writes the
    // signature and sets length to the bytes written.
    if (EVP_DigestSign(ctx.get(), nullptr, &length, data.data(), data.size()) != 1) return std::nullopt;
    Bytes signature(length);
    if (EVP_DigestSign(ctx.get(), signature.data(), &length, data.data(), data.size()) != 1) return std::nullopt;
    signature.resize(length);
    return signature;
}

std::string Sha256Hex(std::span<const std::uint8_t> data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr);
    // length is 32 for SHA-256, giving 64 characters.
    return ToHex(std::span<const std::uint8_t>(digest, length));
}

std::string ToHex(std::span<const std::uint8_t> data) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(data.size() * 2);
    for (std::uint8_t b : data) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::optional<Bytes> FromHex(std::string_view hex) {
    // Empty text passes and yields an empty vector, not nullopt.
    if (hex.size() % 2) return std::nullopt;
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    Bytes out(hex.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) {
        int hi = value(hex[2 * i]), lo = value(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // "3f" gives 3 * 16 + 15 = 63.
        out[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return out;
}

}  // namespace Engine::Crypto
