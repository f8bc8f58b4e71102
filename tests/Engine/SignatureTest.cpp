#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Engine/Crypto/Signature.h"

namespace {
std::string ReadFile(const char* path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

TEST(Signature, SignedBytesVerifyAndAnyChangeIsRefused) {
    const std::string privateKey = ReadFile(SHELL_DEV_PRIVATE_KEY);
    const std::string publicKey = ReadFile(SHELL_DEV_PUBLIC_KEY);
    Engine::Crypto::Bytes data{'m', 'o', 'd', 'u', 'l', 'e'};
    auto signature = Engine::Crypto::Sign(privateKey, data);
    ASSERT_TRUE(signature.has_value());
    EXPECT_TRUE(Engine::Crypto::VerifySignature(publicKey, data, *signature));

    auto altered = data;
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
    EXPECT_FALSE(Engine::Crypto::FromHex("abc").has_value());
    EXPECT_FALSE(Engine::Crypto::FromHex("zz").has_value());
}
