#include <gtest/gtest.h>

#include <functional>

#include "Engine/Code/AotMetadata.h"
#include "Engine/Core/Type.h"

namespace {

using Engine::Code::AotMetadata;
using Engine::Code::MetadataError;
using Engine::Code::MetadataMode;
using Blob = std::vector<std::uint8_t>;

class AotMetadataTest : public testing::Test {
protected:
    void SetUp() override { AotMetadata::ResetForTests(); }
    void TearDown() override { AotMetadata::ResetForTests(); }

    static Blob Valid(std::string_view module = "Platform.Core.dll") {
        const Blob payload{1, 2, 3, 4, 5};
        return AotMetadata::Encode(module, payload);
    }
};

TEST_F(AotMetadataTest, AValidBlobIsRecordedOnceInLoadOrder) {
    EXPECT_EQ(AotMetadata::Load(Valid("B.dll"), MetadataMode::SuperSet), MetadataError::Ok);
    EXPECT_EQ(AotMetadata::Load(Valid("A.dll"), MetadataMode::SuperSet), MetadataError::Ok);
    EXPECT_EQ(AotMetadata::Load(Valid("B.dll"), MetadataMode::SuperSet), MetadataError::AlreadyLoaded);
    EXPECT_EQ(AotMetadata::LoadedModules(), (std::vector<std::string>{"B.dll", "A.dll"}));
}

TEST_F(AotMetadataTest, ConsistentModeWantsTheSupplementedModuleInTheProcess) {
    EXPECT_EQ(AotMetadata::Load(Valid("Absent.dll"), MetadataMode::Consistent), MetadataError::ModuleNotLoaded);
    EXPECT_EQ(AotMetadata::Load(Valid(Engine::TypeRegistry::RuntimeModuleName()), MetadataMode::Consistent),
              MetadataError::Ok);
    EXPECT_EQ(AotMetadata::LoadedModules(), (std::vector<std::string>{"ShellRuntime"}));
}

TEST_F(AotMetadataTest, AMalformedBlobGivesAnErrorCodeAndIsNotRecorded) {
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
    const Blob valid = Valid();
    for (std::size_t length = 0; length < valid.size(); ++length)
        EXPECT_EQ(AotMetadata::Load(Blob(valid.begin(), valid.begin() + length), MetadataMode::SuperSet),
                  MetadataError::BadFormat)
            << "truncated to " << length;
    EXPECT_TRUE(AotMetadata::LoadedModules().empty());
}

}  // namespace
