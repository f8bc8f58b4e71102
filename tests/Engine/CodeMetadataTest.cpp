/*
 * Checks which metadata blobs are accepted, which error code the others give, and which module
 * names end up recorded. The record is process-wide, so the fixture clears it around each test. A
 * blob holds a four-byte magic, a two-byte version, a two-byte name length, the name, a four-byte
 * payload length, the payload and a SHA-256 checksum, with the low byte of each number first.
 * Valid builds one through Encode, while RawBlob writes the same layout by hand for names that
 * Encode refuses.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Engine/Code/AotMetadata.h"
#include "Engine/Core/Exception.h"
#include "Engine/Core/Type.h"
#include "Engine/Crypto/Signature.h"

namespace {

using Engine::Code::AotMetadata;
using Engine::Code::MetadataError;
using Engine::Code::MetadataMode;
using Blob = std::vector<std::uint8_t>;

class AotMetadataTest : public testing::Test {
protected:
    void SetUp() override { AotMetadata::ResetForTests(); }
    void TearDown() override { AotMetadata::ResetForTests(); }

    // With the default name the blob is 8 + 17 + 4 + 5 + 32 = 66 bytes long: header, name, payload
    // length, payload and checksum.
    static Blob Valid(std::string_view module = "Platform.Core.dll") {
        const Blob payload{1, 2, 3, 4, 5};
        return AotMetadata::Encode(module, payload);
    }
};

TEST_F(AotMetadataTest, AValidBlobIsRecordedOnceInLoadOrder) {
    EXPECT_EQ(AotMetadata::Load(Valid("B.dll"), MetadataMode::SuperSet), MetadataError::Ok);
    EXPECT_EQ(AotMetadata::Load(Valid("A.dll"), MetadataMode::SuperSet), MetadataError::Ok);
    EXPECT_EQ(AotMetadata::Load(Valid("B.dll"), MetadataMode::SuperSet), MetadataError::AlreadyLoaded);
    // B stands before A, so the list follows the loads and not the alphabet, and the refused
    // second B adds nothing.
    EXPECT_EQ(AotMetadata::LoadedModules(), (std::vector<std::string>{"B.dll", "A.dll"}));
}

// Consistent mode refuses a name that is not loaded in the process. SuperSet mode has no such
// condition, which is why the other tests can use made-up names.
TEST_F(AotMetadataTest, ConsistentModeWantsTheSupplementedModuleInTheProcess) {
    EXPECT_EQ(AotMetadata::Load(Valid("Absent.dll"), MetadataMode::Consistent), MetadataError::ModuleNotLoaded);
    EXPECT_EQ(AotMetadata::Load(Valid(Engine::TypeRegistry::RuntimeModuleName()), MetadataMode::Consistent),
              MetadataError::Ok);
    EXPECT_EQ(AotMetadata::LoadedModules(), (std::vector<std::string>{"ShellRuntime"}));
}

TEST_F(AotMetadataTest, AMalformedBlobGivesAnErrorCodeAndIsNotRecorded) {
    // The offsets follow the layout with a 17-byte name: the version starts at 4, the name length
    // at 6, the payload length at 8 + 17 = 25 and the payload at 29. Byte 28 is the top byte of
    // the payload length, so 0x7f there makes it 0x7f000005. The checksum is not renewed after the
    // change, so the format and version codes also show that the structure is checked before the
    // checksum.
    struct Case {
        const char* name;
        std::function<void(Blob&)> spoil;
        MetadataError expected;
    } cases[] = {
        {"empty", [](Blob& b) { b.clear(); }, MetadataError::BadFormat},
        {"wrong magic", [](Blob& b) { b[0] = 'X'; }, MetadataError::BadFormat},
        {"newer version", [](Blob& b) { b[4] = 2; }, MetadataError::UnsupportedVersion},
        {"name longer than the blob", [](Blob& b) { b[6] = 0xff, b[7] = 0xff; }, MetadataError::BadFormat},
        {"zero-length name", [](Blob& b) { b[6] = 0, b[7] = 0; }, MetadataError::BadFormat},
        {"payload length too large", [](Blob& b) { b[8 + 17 + 3] = 0x7f; }, MetadataError::BadFormat},
        {"a byte after the checksum", [](Blob& b) { b.push_back(0); }, MetadataError::BadFormat},
        {"payload altered", [](Blob& b) { b[8 + 17 + 4] ^= 1; }, MetadataError::ChecksumMismatch},
        {"checksum altered", [](Blob& b) { b.back() ^= 1; }, MetadataError::ChecksumMismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Blob blob = Valid();  // the name "Platform.Core.dll" is 17 bytes
        c.spoil(blob);
        EXPECT_EQ(AotMetadata::Load(blob, MetadataMode::SuperSet), c.expected);
    }
    // Cuts the blob to each length from 0 up to one byte short. The answer is BadFormat and not
    // ChecksumMismatch throughout, so the stored lengths have to account for the whole blob.
    const Blob valid = Valid();
    for (std::size_t length = 0; length < valid.size(); ++length)
        EXPECT_EQ(AotMetadata::Load(Blob(valid.begin(), valid.begin() + length), MetadataMode::SuperSet),
                  MetadataError::BadFormat)
            << "truncated to " << length;
    EXPECT_TRUE(AotMetadata::LoadedModules().empty());
}

}  // namespace

namespace {

// A well-formed blob with a correct checksum around any name, as a hostile
// tool could write it.
Blob RawBlob(std::string_view name) {
    std::string bytes = "AOTM";
    // The length is given explicitly because the zero byte would otherwise end the literal.
    bytes += std::string("\x01\x00", 2);
    // The low byte goes first: a name of 129 characters is written as 0x81, 0x00.
    bytes += static_cast<char>(name.size() & 0xff);
    bytes += static_cast<char>(name.size() >> 8);
    bytes += name;
    bytes += std::string("\x01\x00\x00\x00\x2a", 5);  // a payload of one byte
    Blob blob(bytes.begin(), bytes.end());
    // The checksum covers all bytes before it, so it is computed last. The hex text is turned back
    // into 32 raw bytes before it is appended.
    const auto checksum = Engine::Crypto::FromHex(Engine::Crypto::Sha256Hex(blob));
    blob.insert(blob.end(), checksum->begin(), checksum->end());
    return blob;
}

TEST_F(AotMetadataTest, ItsModuleNameFollowsTheModuleLoadersRule) {
    // This accepted name shows that RawBlob writes a correct blob, so the refusals below are due
    // to the names alone.
    EXPECT_EQ(AotMetadata::Load(RawBlob("Good_Name-1.dll"), MetadataMode::SuperSet), MetadataError::Ok);
    // The last name consists entirely of permitted letters, so its length of 129 is what gets it
    // refused. Encode must refuse the same names that Load does.
    for (const std::string& name : {std::string("../evil.dll"), std::string("a/b"), std::string("has space.dll"),
                                    std::string("new\nline"), std::string("ünicode.dll"), std::string(129, 'a')}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(AotMetadata::Load(RawBlob(name), MetadataMode::SuperSet), MetadataError::BadFormat);
        EXPECT_THROW(AotMetadata::Encode(name, Blob{1}), Engine::ArgumentException);
    }
    EXPECT_EQ(AotMetadata::LoadedModules(), (std::vector<std::string>{"Good_Name-1.dll"}));
}

}  // namespace
