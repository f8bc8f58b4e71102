/*
 * Packs the sample package with bundles enciphered by XOR and checks how they load with and
 * without a decryption service. The packer finds XorEncryption through the type name that
 * PackEnciphered writes into package.json, while the decryption classes reach the loader as
 * objects inside the file system parameters. Both directions share Key, because applying the same
 * XOR twice gives back the plain bytes. A test has to pack first, then initialize the package,
 * then update its manifest to v13, before it asks for an asset.
 */
#include <unistd.h>

#include "BundleTestSupport.h"
#include "Engine/Bundles/Services/EncryptionServices.h"
#include "Engine/Core/Exception.h"
#include "Engine/Resources/TextAsset.h"

namespace BundleTests {

constexpr std::uint8_t Key = 0x5a;

// Enciphers by XOR with one byte; the description names it by type name.
class XorEncryption : public IEncryptionServices {
public:
    EncryptResult Encrypt(const EncryptFileInfo& fileInfo) override {
        Bytes bytes = ReadFileBytes(fileInfo.FileLoadPath);
        for (auto& b : bytes) b ^= Key;
        return {true, std::move(bytes)};
    }
};
// The type name in package.json is looked up among registered classes, so without this line the
// packer would not find "BundleTests.XorEncryption".
ENGINE_REGISTER_CLASS(XorEncryption, IEncryptionServices);

// Deciphers while the bundle reads, with no copy of the file.
class XorStream : public FileReadStream {
public:
    using FileReadStream::FileReadStream;
    // XOR with a fixed byte doesn't depend on the position in the file, so a read may start
    // anywhere and have any length. For example 'T' is 0x54, stored as 0x0e, and 0x0e ^ 0x5a gives
    // 0x54 again. Only the n bytes really read are changed, and the rest of the buffer stays as it
    // was.
    std::size_t Read(std::uint8_t* buffer, std::size_t count) override {
        const std::size_t n = FileReadStream::Read(buffer, count);
        for (std::size_t i = 0; i < n; ++i) buffer[i] ^= Key;
        return n;
    }
};

class XorDecryption : public IDecryptionServices {
public:
    int loads = 0;
    DecryptResult LoadAssetBundle(const DecryptFileInfo& info) override {
        // Counts opened bundles, so a test can tell a reused bundle from a second load. The async
        // variant forwards here and is counted once too.
        ++loads;
        auto stream = std::make_shared<XorStream>(info.FileLoadPath);
        // The stream goes both to the bundle and into the result as a shared pointer, so it stays
        // open while either side holds it.
        return {BundleFile::Load(stream, info.BundleName, 0, ManagedReadBufferSize()), stream};
    }
    DecryptResult LoadAssetBundleAsync(const DecryptFileInfo& info) override { return LoadAssetBundle(info); }
    DecryptResult LoadAssetBundleFallback(const DecryptFileInfo&) override { return {}; }
    Bytes ReadFileData(const DecryptFileInfo& info) override {
        XorStream stream(info.FileLoadPath);
        return ReadToEnd(stream);
    }
    std::string ReadFileText(const DecryptFileInfo& info) override {
        const Bytes bytes = ReadFileData(info);
        return {bytes.begin(), bytes.end()};
    }
    std::size_t ManagedReadBufferSize() const override { return 7; }  // odd on purpose: chunks split assets
};

class XorWebDecryption : public IWebDecryptionServices {
public:
    std::shared_ptr<BundleFile> LoadAssetBundle(const WebDecryptFileInfo& info) override {
        // The request is const, so the data is copied before it is deciphered in place. The CRC
        // goes along with the deciphered bytes because it is the checksum of the plain bundle, not
        // of the file as stored.
        Bytes bytes = info.FileData;
        for (auto& b : bytes) b ^= Key;
        return BundleFile::LoadFromMemory(std::move(bytes), info.BundleName, info.FileLoadCRC);
    }
};

namespace {

class BundleEncryption : public BundleFixture {
protected:
    // Works on a copy under root, so the shared sample source stays unchanged for other tests.
    void PackEnciphered() {
        const auto source = root / "source";
        fs::copy(SampleSource, source, fs::copy_options::recursive);
        std::string description = ReadText(source / "package.json");
        // Puts the new member right after the first brace: {"package": ... becomes {"encryption":
        // "BundleTests.XorEncryption","package": ... The trailing comma needs at least one member
        // to follow.
        description.replace(description.find('{'), 1, "{\"encryption\": \"BundleTests.XorEncryption\",");
        WriteText(source / "package.json", description);
        Pack("v13", BuiltinDir(), source);
    }
    // An overload with its own parameter, not an override: the framework still calls the fixture's
    // SetUp() without arguments before each test.
    std::shared_ptr<Package> SetUp(const OfflinePlayModeParameters& parameters) {
        auto package = BundleSystem::CreatePackage("Mirrowen");
        Await(package->InitializeAsync(parameters));
        Await(package->UpdatePackageManifestAsync("v13"));
        return package;
    }
};

TEST_F(BundleEncryption, PackedEncipheredAndReadBackThroughTheDecryptionServices) {
    PackEnciphered();
    const auto manifest = PackageManifest::FromJson(ReadText(BuiltinDir() / "Mirrowen_v13.manifest"));
    EXPECT_TRUE(manifest.FindBundle("texts")->Encrypted);
    // The plain magic must not appear in the stored file, which shows that the bytes on disk are
    // really enciphered and not merely flagged so in the manifest.
    EXPECT_EQ(ReadText(BuiltinDir() / "texts.bundle").find("TSBUNDLE"), std::string::npos);

    auto decryption = std::make_shared<XorDecryption>();
    OfflinePlayModeParameters parameters;
    parameters.BuildinFileSystemParameters = FileSystemParameters::CreateDefaultBuildinFileSystemParameters(decryption);
    auto package = SetUp(parameters);
    auto welcome = package->LoadAssetAsync<Engine::TextAsset>("Welcome");
    Await(welcome);
    ASSERT_EQ(welcome->Status(), OperationStatus::Succeeded) << welcome->LastError();
    EXPECT_EQ(welcome->GetAssetObject<Engine::TextAsset>()->Text(), ReadText(SampleSource / "Texts/Welcome.txt"));
    EXPECT_EQ(package->LoadAssetSync<Engine::TextAsset>("LoadText_en")->GetAssetObject<Engine::TextAsset>()->Text(),
              ReadText(SampleSource / "Texts/LoadText_en.json"));
    EXPECT_EQ(decryption->loads, 1);  // the open bundle serves the second asset

    const DecryptFileInfo info{"texts", (BuiltinDir() / "texts.bundle").string(), manifest.FindBundle("texts")->Crc};
    // Deciphering the whole file yields the CRC from the manifest, so that value was taken before
    // enciphering.
    EXPECT_EQ(Crc32(decryption->ReadFileData(info)), info.FileLoadCRC);
}

TEST_F(BundleEncryption, AnEncipheredBundleWithoutDecryptionServicesIsRefused) {
    PackEnciphered();
    // Default parameters carry no decryption service. The load reports this through the handle's
    // status and error instead of throwing.
    auto package = SetUp({});
    auto handle = package->LoadAssetSync("Welcome");
    EXPECT_EQ(handle->Status(), OperationStatus::Failed);
    EXPECT_NE(handle->LastError().find("no decryption services"), std::string::npos) << handle->LastError();
}

TEST_F(BundleEncryption, WebDecryptionGetsTheWholeFileAndTheCrc) {
    PackEnciphered();
    auto package = BundleSystem::CreatePackage("Mirrowen");
    WebPlayModeParameters parameters;
    parameters.WebServerFileSystemParameters =
        FileSystemParameters::CreateDefaultWebServerFileSystemParameters(std::make_shared<XorWebDecryption>());
    Await(package->InitializeAsync(parameters));
    Await(package->UpdatePackageManifestAsync("v13"));
    auto handle = package->LoadAssetSync<Engine::TextAsset>("Credits");
    ASSERT_EQ(handle->Status(), OperationStatus::Succeeded) << handle->LastError();
    EXPECT_EQ(handle->GetAssetObject<Engine::TextAsset>()->Text(), ReadText(SampleSource / "Texts/Credits.txt"));
}

TEST_F(BundleEncryption, AnUnknownEncryptionServiceFailsThePack) {
    const auto source = root / "source";
    fs::copy(SampleSource, source, fs::copy_options::recursive);
    std::string description = ReadText(source / "package.json");
    description.replace(description.find('{'), 1, "{\"encryption\": \"No.Such.Service\",");
    WriteText(source / "package.json", description);
    try {
        Pack("v13", root / "out", source);
        // Reached only when Pack returns normally; the expected path leaves through the catch
        // below.
        FAIL() << "packed with an unknown service";
    } catch (const Engine::Exception& e) {
        EXPECT_NE(e.Message().find("Unknown encryption services 'No.Such.Service'"), std::string::npos);
    }
}

}  // namespace
}  // namespace BundleTests
