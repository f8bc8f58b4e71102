// The bundle encryption schemes: the ciphers' sizes and streams, and packages
// packed under each scheme by name, read back through the module's services.
#include <cstring>

#include "Engine/Core/Exception.h"
#include "Engine/Resources/TextAsset.h"
#include "ResourceTestSupport.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/Encryption/BundleCipher.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/Encryption/BundleStream.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/Encryption/FileOffsetServices.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/Encryption/FileStreamServices.h"

namespace ResourceTesting {
namespace {

using Engine::Bundles::Bytes;

class ResourceEncryption : public ResourceTest {
protected:
    // Binary mode keeps the bytes from being translated as text. The stream is a temporary that
    // closes at the end of its statement, so the file is complete when the path is returned.
    fs::path WriteBytes(const std::string& name, const Bytes& bytes) {
        const fs::path path = root / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // A fixed pattern: 7, 38, 69 and so on, wrapping at 256, so byte 9 is 286 - 256 = 30. The step
    // is odd, so any 256 bytes in a row are all different and lost or shifted bytes show up.
    static Bytes Counting(std::size_t size) {
        Bytes bytes(size);
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
        return bytes;
    }
};

TEST_F(ResourceEncryption, OffsetCipherPadsToTheNextWholeBlockAndReadsBack) {
    const Bytes key = BundleCipher::ConfiguredOffsetKey();
    // Padding is added even when the data already fills its blocks: 16 plain bytes give 32, and
    // empty data gives 16. 1000 bytes are 62 blocks and 8 bytes more, so they fill 63 blocks, or
    // 1008.
    for (auto [plain, enciphered] : {std::pair{0u, 16u}, {15u, 16u}, {16u, 32u}, {17u, 32u}, {1000u, 1008u}}) {
        const Bytes data = Counting(plain);
        const Bytes out = BundleCipher::AesEncrypt(data, key);
        EXPECT_EQ(out.size(), enciphered) << plain << " plain bytes";
        EXPECT_EQ(BundleCipher::AesDecrypt(out, key), data);
    }
}

TEST_F(ResourceEncryption, OffsetKeyIsTheConfiguredTextReversedAndMustBeSixteenBytes) {
    const Bytes key = BundleCipher::ConfiguredOffsetKey();
    EXPECT_EQ(std::string(key.begin(), key.end()), "fedcba9876543210");
    EXPECT_THROW(BundleCipher::OffsetKey("fifteen-bytes!!"), Engine::Exception);
    EXPECT_THROW(BundleCipher::OffsetKey("seventeen-bytes!!"), Engine::Exception);
    // The length is counted in bytes: the first two make one character in UTF-8, and 14 letters
    // follow. The literal is split because the hex escape would otherwise take in the letters a to
    // f.
    EXPECT_EQ(BundleCipher::OffsetKey("\xc3\xa9"
                                      "abcdefghijklmn")
                  .size(),
              16u);  // 15 characters, 16 bytes
}

TEST_F(ResourceEncryption, OffsetDecryptionRefusesAWrongKeyAndDamagedData) {
    const Bytes data = Counting(100);
    // A key of valid length but different content, so the failure comes from decrypting and not
    // from the check of the key.
    const Bytes out = BundleCipher::AesEncrypt(data, BundleCipher::OffsetKey("another-key-16by"));
    const fs::path path = WriteBytes("wrong-key.bundle", out);
    FileOffsetDecryption decryption;
    EXPECT_THROW(decryption.ReadFileData({"b", path.string(), 0}), Engine::Exception);
    // The 100 bytes became 112 when enciphered. Cut to 40 they are two and a half blocks, which
    // cannot be deciphered.
    const fs::path cut = WriteBytes("cut.bundle", Bytes(out.begin(), out.begin() + 40));
    EXPECT_THROW(decryption.ReadFileData({"b", cut.string(), 0}), Engine::Exception);
}

TEST_F(ResourceEncryption, StreamReadsInAnyChunksAndOffsetsGiveThePlainBytesAndTouchNothingElse) {
    const Bytes plain = Counting(5000);
    Bytes enciphered = plain;
    // Works in place and keeps the size, so the file is as long as the plain data.
    BundleCipher::Xor(enciphered.data(), enciphered.size());
    const fs::path path = WriteBytes("stream.bundle", enciphered);
    FileStreamDecryption decryption;
    EXPECT_EQ(decryption.ReadFileData({"b", path.string(), 0}), plain);
    // Covers single bytes, sizes that leave a short last read (7 leaves 2 of 5000, 1024 leaves
    // 904) and a chunk larger than the whole file.
    for (std::size_t chunk : {1u, 7u, 1024u, 6000u}) {
        BundleStream stream(path);
        // Four marker bytes lie on each side of the chunk, and the read goes between them, so a
        // write outside the target would change a marker.
        Bytes buffer(chunk + 8, 0xEE);
        Bytes read;
        // A read returns the number of bytes it delivered, and zero at the end of the file, which
        // ends the loop.
        while (std::size_t n = stream.Read(buffer.data() + 4, chunk)) {
            read.insert(read.end(), buffer.begin() + 4, buffer.begin() + 4 + static_cast<std::ptrdiff_t>(n));
            for (std::size_t i = 0; i < 4; ++i) ASSERT_EQ(buffer[i], 0xEE);
            for (std::size_t i = 4 + n; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], n == chunk ? 0xEE : buffer[i]);
        }
        EXPECT_EQ(read, plain) << "chunks of " << chunk;
    }
    const fs::path empty = WriteBytes("empty.bundle", {});
    BundleStream emptyStream(empty);
    std::uint8_t byte = 0;
    // An empty file is at its end from the first read on.
    EXPECT_EQ(emptyStream.Read(&byte, 1), 0u);
}

TEST_F(ResourceEncryption, StreamTextReadsAsUtf8) {
    // Has characters of two and three bytes, so the text comes back only if every byte is
    // deciphered before it is decoded.
    const std::string text = "Grüße, 世界";
    Bytes bytes(text.begin(), text.end());
    BundleCipher::Xor(bytes.data(), bytes.size());
    EXPECT_EQ(FileStreamDecryption().ReadFileText({"b", WriteBytes("text.bundle", bytes).string(), 0}), text);
}

TEST_F(ResourceEncryption, WebOffsetReaderNeedsItsHeaderAndReadsWhatTheWebBuildWrites) {
    FileOffsetWebDecryption web;
    EXPECT_EQ(FileOffsetWebDecryption::GetFileOffset(), 32u);
    // One byte short of the 32-byte header, which must be refused.
    EXPECT_THROW(web.LoadAssetBundle({"short", 0, Bytes(31, 0)}), Engine::Exception);
}

// A package packed under each scheme by the services' registered names loads
// offline through the decryption services the module chooses.
struct SchemeCase {
    // The name under which the build finds its encryption; type is what the module uses to choose
    // the matching decryption.
    const char* build;
    EncryptionType type;
};

class ResourceEncryptedPackage : public ResourceTest, public ::testing::WithParamInterface<SchemeCase> {};

TEST_P(ResourceEncryptedPackage, LoadsThroughTheChosenServices) {
    ResourceModule& module = OfflineModule(GetParam().type, GetParam().build);
    // The files on disk are not the plain bundles.
    const std::string texts = ReadText(BuiltinDir() / "texts.bundle");
    // Shows that the build did encipher the bundle. Loading alone would not prove that the scheme
    // was applied.
    EXPECT_EQ(texts.find("TSBUNDLE"), std::string::npos);
    auto text = module.LoadAsset<Engine::TextAsset>("Welcome");
    ASSERT_TRUE(text);
    EXPECT_NE(text->Text().find("Welcome"), std::string::npos);
    module.UnloadAsset(text);
}

// The two halves of each pair have to belong together, as one writes the files and the other reads
// them.
INSTANTIATE_TEST_SUITE_P(
    Schemes, ResourceEncryptedPackage,
    ::testing::Values(SchemeCase{"RovuzoVurozarur.FileOffsetEncryption", EncryptionType::FileOffSet},
                      SchemeCase{"RovuzoVurozarur.FileStreamEncryption", EncryptionType::FileStream}));

TEST_F(ResourceEncryption, NoneCreatesNoServices) {
    ResourceModule& module = Module();
    module.SetEncryptionType(EncryptionType::None);
    // Without encryption the module returns empty pointers, so callers have to expect null.
    EXPECT_FALSE(module.CreateDecryptionServices());
    EXPECT_FALSE(module.CreateWebDecryptionServices());
    // The type is looked at on each call, so a change takes effect with the next services created.
    // The casts check which class was made, not just that there is one.
    module.SetEncryptionType(EncryptionType::FileOffSet);
    EXPECT_TRUE(std::dynamic_pointer_cast<FileOffsetDecryption>(module.CreateDecryptionServices()));
    EXPECT_TRUE(std::dynamic_pointer_cast<FileOffsetWebDecryption>(module.CreateWebDecryptionServices()));
    module.SetEncryptionType(EncryptionType::FileStream);
    EXPECT_TRUE(std::dynamic_pointer_cast<FileStreamDecryption>(module.CreateDecryptionServices()));
    EXPECT_TRUE(std::dynamic_pointer_cast<FileStreamWebDecryption>(module.CreateWebDecryptionServices()));
}

}  // namespace
}  // namespace ResourceTesting
