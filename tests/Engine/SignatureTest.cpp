/*
 * Signs a short byte string with the development key pair and checks that the signature holds for
 * those bytes, then covers hashing and hex parsing. The refusal cases swap one argument at a time,
 * so a wrong acceptance points straight at that argument.
 */
#include <gtest/gtest.h>

#include "Engine/Core/File.h"
#include "Engine/Crypto/Signature.h"

TEST(Signature, SignedBytesVerifyAndAnyChangeIsRefused) {
    const std::string privateKey = Engine::File::ReadFile(SHELL_DEV_PRIVATE_KEY).value_or("");
    const std::string publicKey = Engine::File::ReadFile(SHELL_DEV_PUBLIC_KEY).value_or("");
    Engine::Crypto::Bytes data{'m', 'o', 'd', 'u', 'l', 'e'};
    auto signature = Engine::Crypto::Sign(privateKey, data);
    ASSERT_TRUE(signature.has_value());
    EXPECT_TRUE(Engine::Crypto::VerifySignature(publicKey, data, *signature));

    auto altered = data;
    // Flipping the lowest bit turns 'm' (0x6d) into 'l' (0x6c): a one-bit change to the data has
    // to be enough for a refusal.
    altered[0] ^= 1;
    EXPECT_FALSE(Engine::Crypto::VerifySignature(publicKey, altered, *signature));
    auto badSignature = *signature;
    badSignature[10] ^= 0x80;
    EXPECT_FALSE(Engine::Crypto::VerifySignature(publicKey, data, badSignature));
    EXPECT_FALSE(Engine::Crypto::VerifySignature(publicKey, data, {}));
    EXPECT_FALSE(Engine::Crypto::VerifySignature("not a key", data, *signature));
    // The private key is not accepted where a public key is expected.
    EXPECT_FALSE(Engine::Crypto::VerifySignature(privateKey, data, *signature));
}

TEST(Signature, Sha256AndHex) {
    std::string abc = "abc";
    Engine::Crypto::Bytes bytes(abc.begin(), abc.end());
    EXPECT_EQ(Engine::Crypto::Sha256Hex(bytes), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Engine::Crypto::FromHex("00fFa1"), (Engine::Crypto::Bytes{0x00, 0xff, 0xa1}));
    // An odd number of digits is refused, and below so is an even number of characters that are
    // not hex digits.
    EXPECT_FALSE(Engine::Crypto::FromHex("abc").has_value());
    EXPECT_FALSE(Engine::Crypto::FromHex("zz").has_value());
}
