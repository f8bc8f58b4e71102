/*
 * Checks the save cipher at three levels: byte blobs under a given key, the derivation of a key
 * from a secret or password, and a text mode that wraps the blob in Base64. A blob is nonce,
 * enciphered text and tag in that order, so it is 28 bytes longer than its plain text. The text
 * mode takes its key from a password held in static state, which tests set and the fixture resets
 * after each of them. Refusals are checked by exception type and, for a failed tag, also by the
 * error line on the console.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildSettings/TextCipherPassword.h"
#include "Engine/Console/Console.h"
#include "Engine/Core/Exception.h"
#include "Engine/Crypto/Signature.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/AesGcmCipher.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/Base64.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/CryptographicException.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/KeyFromSecret.h"

using DadodeZOZ::Save::AesGcmCipher;
using DadodeZOZ::Save::AuthenticationTagMismatchException;
using DadodeZOZ::Save::KeyFromSecret;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr const char* TagMismatchLine = "解密失败：数据被篡改或密钥错误！Tag mismatch.";

Bytes Hex(std::string_view hex) { return Engine::Crypto::FromHex(hex).value(); }
Bytes Utf8(std::string_view text) { return {text.begin(), text.end()}; }
// A key of valid length from one repeated byte, so KeyOf(1) and KeyOf(2) both pass the length
// check and differ only as keys.
Bytes KeyOf(std::uint8_t fill) { return Bytes(AesGcmCipher::KeySize, fill); }

// Turns an argument error into its message so that one comparison checks both type and wording. A
// call that does not throw gives "no error", which matches no expected message; an exception of
// another type passes through and fails the test.
std::string ErrorOf(auto&& call) {
    try {
        call();
    } catch (const Engine::ArgumentException& error) {
        return error.what();
    }
    return "no error";
}

class AesGcmCipherTest : public ::testing::Test {
protected:
    // The password outlives a test because it is static; without the reset, the next test would
    // start with the one set here.
    void TearDown() override { AesGcmCipher::ResetForTests(); }
};

}  // namespace

TEST_F(AesGcmCipherTest, RoundTripsAnyLengthWithAFreshNonceEachTime) {
    const Bytes key = KeyOf(7);
    // The lengths lie around the 16-byte AES block: nothing, one byte, one below, exact, one
    // above, and many blocks.
    for (std::size_t length : {0u, 1u, 15u, 16u, 17u, 1000u}) {
        Bytes plain(length);
        // The cast keeps the low eight bits, so i = 9 gives 279 - 256 = 23 and the bytes vary
        // along the text.
        for (std::size_t i = 0; i < length; ++i) plain[i] = static_cast<std::uint8_t>(i * 31);
        const Bytes first = AesGcmCipher::Encrypt(plain, key);
        const Bytes second = AesGcmCipher::Encrypt(plain, key);
        // The 28 bytes are a 12-byte nonce and a 16-byte tag; the text itself gets no padding, so
        // 17 bytes become 45.
        EXPECT_EQ(first.size(), length + 28);
        EXPECT_NE(first, second) << "the nonce must differ for every call, length " << length;
        EXPECT_EQ(AesGcmCipher::Decrypt(first, key), plain);
        EXPECT_EQ(AesGcmCipher::Decrypt(second, key), plain);
    }
}

// Published AES-256 GCM vectors with a 96-bit IV and no associated data (the
// original GCM submission's test cases 13 to 15, also checked against the
// openssl command line's ECB and CTR modes). Laid out as nonce | text | tag,
// they are blobs that any conforming implementation produced.
TEST_F(AesGcmCipherTest, DeciphersPublishedVectors) {
    struct Vector {
        const char* key;
        const char* nonce;
        const char* plain;
        const char* cipher;
        const char* tag;
    };
    const Vector vectors[] = {
        {"0000000000000000000000000000000000000000000000000000000000000000", "000000000000000000000000", "", "",
         "530f8afbc74536b9a963b4f1c4cb738b"},
        {"0000000000000000000000000000000000000000000000000000000000000000", "000000000000000000000000",
         "00000000000000000000000000000000", "cea7403d4d606b6e074ec5d3baf39d18", "d0d1c8a799996bf0265b98b5d48ab919"},
        {"feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308", "cafebabefacedbaddecaf888",
         "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de"
         "6"
         "57ba637b391aafd255",
         "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7"
         "a"
         "0abcc9f662898015ad",
         "b094dac5d93471bdec1a502270e3cc6c"},
    };
    for (const Vector& v : vectors) {
        // The vectors can be checked through Decrypt only, since Encrypt takes no nonce from its
        // caller. The pieces are joined in blob order: the second vector gives 12 + 16 + 16 = 44
        // bytes, the first just 28.
        Bytes blob = Hex(v.nonce);
        const Bytes cipher = Hex(v.cipher), tag = Hex(v.tag);
        blob.insert(blob.end(), cipher.begin(), cipher.end());
        blob.insert(blob.end(), tag.begin(), tag.end());
        EXPECT_EQ(AesGcmCipher::Decrypt(blob, Hex(v.key)), Hex(v.plain)) << v.tag;
    }
}

TEST_F(AesGcmCipherTest, ArgumentErrorsCheckTheKeyBeforeTheData) {
    // 28 bytes is the smallest possible blob, that of an empty text, so 27 is one short of it.
    // Where blob and key are both wrong, the key's message must win. Sixteen bytes would be a key
    // for AES-128, yet is refused like 31 and 33.
    const Bytes blob27(27), blob28 = AesGcmCipher::Encrypt({}, KeyOf(1));
    EXPECT_EQ(ErrorOf([&] { AesGcmCipher::Decrypt(blob27, KeyOf(1)); }), "Data too short.");
    EXPECT_EQ(ErrorOf([&] { AesGcmCipher::Decrypt(blob27, Bytes(16)); }), "Key must be 32 bytes.");
    EXPECT_EQ(ErrorOf([&] { AesGcmCipher::Decrypt(blob27, Bytes(31)); }), "Key must be 32 bytes.");
    EXPECT_EQ(ErrorOf([&] { AesGcmCipher::Decrypt(blob28, Bytes(33)); }), "Key must be 32 bytes.");
    EXPECT_EQ(ErrorOf([&] { AesGcmCipher::Encrypt(Utf8("x"), Bytes(16)); }), "Key must be 32 bytes.");
    EXPECT_EQ(blob28.size(), 28u);
    EXPECT_TRUE(AesGcmCipher::Decrypt(blob28, KeyOf(1)).empty());
}

TEST_F(AesGcmCipherTest, WrongKeyIsRefusedWithTheTagMismatchLine) {
    const Bytes blob = AesGcmCipher::Encrypt(Utf8("secret record"), KeyOf(1));
    // The capture has to exist before the failing call to hear its error line. KeyOf(2) has the
    // right length, so the refusal comes from the tag and not from the argument check.
    Engine::Console::Capture capture;
    EXPECT_THROW(AesGcmCipher::Decrypt(blob, KeyOf(2)), AuthenticationTagMismatchException);
    EXPECT_TRUE(capture.Contains(TagMismatchLine, Engine::LogType::Error));
}

TEST_F(AesGcmCipherTest, EverySingleBitFlipIsRefused) {
    const Bytes key = KeyOf(3);
    const Bytes blob = AesGcmCipher::Encrypt(Utf8("tamper"), key);
    // Every refusal logs an error line, and six bytes of text make a 34-byte blob, hence 272
    // refusals. The echo is turned off for the loop, while the capture still counts the lines.
    Engine::Console::SetEcho(false);
    Engine::Console::Capture capture;
    std::size_t refused = 0;
    for (std::size_t bit = 0; bit < blob.size() * 8; ++bit) {
        Bytes altered = blob;
        // Walks through nonce, text and tag alike: bit 13 is in byte 1 with mask 0x20.
        altered[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
        try {
            AesGcmCipher::Decrypt(altered, key);
            ADD_FAILURE() << "bit " << bit << " was accepted";
        } catch (const AuthenticationTagMismatchException&) {
            ++refused;
        }
    }
    Engine::Console::SetEcho(true);
    EXPECT_EQ(refused, blob.size() * 8);
    EXPECT_EQ(capture.Messages(Engine::LogType::Error).size(), blob.size() * 8);
}

TEST_F(AesGcmCipherTest, SecretOfExactly32BytesIsTheKeyOtherwiseItsSha256) {
    // One byte below, at and above the key size. The 31 and 33 byte secrets must also give
    // different keys, which rules out padding or cutting them to 32.
    const std::string s31(31, 'k'), s32(32, 'k'), s33(33, 'k');
    EXPECT_EQ(KeyFromSecret(s32), Utf8(s32));
    EXPECT_EQ(KeyFromSecret(s31), AesGcmCipher::GetKeyFromPassword(s31));
    EXPECT_EQ(KeyFromSecret(s33), AesGcmCipher::GetKeyFromPassword(s33));
    EXPECT_EQ(KeyFromSecret(s31).size(), 32u);
    EXPECT_NE(KeyFromSecret(s31), KeyFromSecret(s33));
    // Bytes are counted, not characters: sixteen two-byte characters are used as they are.
    std::string twoByteChars;
    for (int i = 0; i < 16; ++i) twoByteChars += "é";
    EXPECT_EQ(KeyFromSecret(twoByteChars), Utf8(twoByteChars));
    // The password key is always hashed, even at 32 bytes.
    EXPECT_EQ(AesGcmCipher::GetKeyFromPassword("abc"),
              Hex("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    EXPECT_NE(AesGcmCipher::GetKeyFromPassword(s32), Utf8(s32));
}

TEST_F(AesGcmCipherTest, TextModeRoundTripsAndReadsTextWrittenElsewhere) {
    AesGcmCipher::SetPassword("0123456789abcdef");
    const std::string text = "Grüße, 世界!";
    const std::string enciphered = AesGcmCipher::EncryptString(text);
    // size() counts UTF-8 bytes, not characters: this text has 16, so the decoded blob has 44.
    EXPECT_EQ(DadodeZOZ::Save::Base64::Decode(enciphered).size(), text.size() + 28);
    EXPECT_EQ(AesGcmCipher::DecryptString(enciphered), text);
    // Made outside the shell: SHA-256 of the password as key, nonce 00..0b.
    EXPECT_EQ(AesGcmCipher::DecryptString("AAECAwQFBgcICQoLPBOJ/qSil2aEiJFgiUy5+b2ptYgT/7sdUvvRwpraCkE=\n"), text);
}

TEST_F(AesGcmCipherTest, TextModeFailures) {
    AesGcmCipher::SetPassword("");
    EXPECT_THROW(AesGcmCipher::EncryptString("x"), Engine::InvalidOperationException);
    AesGcmCipher::SetPassword("0123456789abcdef");
    EXPECT_THROW(AesGcmCipher::DecryptString("not base64!"), Engine::FormatException);
    // The same enciphered text opens under the other password in the test above, so the password
    // alone causes this refusal.
    AesGcmCipher::SetPassword("fedcba9876543210");
    Engine::Console::Capture capture;
    EXPECT_THROW(AesGcmCipher::DecryptString("AAECAwQFBgcICQoLPBOJ/qSil2aEiJFgiUy5+b2ptYgT/7sdUvvRwpraCkE="),
                 AuthenticationTagMismatchException);
}

TEST(Base64, StandardAlphabetWithPaddingAndWhiteSpaceSkipped) {
    using DadodeZOZ::Save::Base64::Decode;
    using DadodeZOZ::Save::Base64::Encode;
    EXPECT_EQ(Encode(Utf8("")), "");
    EXPECT_EQ(Encode(Utf8("A")), "QQ==");
    EXPECT_EQ(Encode(Utf8("AB")), "QUI=");
    // These three bytes split into the six-bit values 62, 63, 62, 63, the two places where the
    // standard and the URL alphabet differ.
    EXPECT_EQ(Encode(Bytes{0xfb, 0xff, 0xbf}), "+/+/");
    EXPECT_EQ(Decode("QQ=="), Utf8("A"));
    EXPECT_EQ(Decode("QUI="), Utf8("AB"));
    EXPECT_EQ(Decode(" QU\r\nJD\n"), Utf8("ABC"));
    // In turn: an incomplete group, too much padding, padding inside a group, a foreign character,
    // data after the padding, and the URL alphabet.
    for (const char* bad : {"QUJ", "Q===", "QU=D", "QUJ*", "QQ==QUJD", "-_-_"}) {
        EXPECT_THROW(Decode(bad), Engine::FormatException) << bad;
    }
}

TEST_F(AesGcmCipherTest, TextModeStartsWithTheBuildSettingsPassword) {
    // Another password is set first, so that the reset has something to undo. Deciphering in byte
    // mode then shows which key the text mode used.
    AesGcmCipher::SetPassword("0123456789abcdef");
    AesGcmCipher::ResetForTests();
    const std::string enciphered = AesGcmCipher::EncryptString("hello");
    const Bytes blob = DadodeZOZ::Save::Base64::Decode(enciphered);
    EXPECT_EQ(AesGcmCipher::Decrypt(blob, AesGcmCipher::GetKeyFromPassword(BuildSettings::TextCipherPassword)),
              Utf8("hello"));
}
