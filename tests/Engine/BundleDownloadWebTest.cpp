/*
 * Checks the web play mode, in which bundles that differ from the deployed ones are fetched from
 * the host, compared with the manifest and deciphered in memory. WebPackage prepares both versions
 * and returns a package with the v14 manifest active. The tests then load an asset and use the
 * sizes recorded by the decryption service to tell whether a bundle got as far as being
 * deciphered. Host scripts are set after WebPackage, because the host is started there.
 */
#include "BundleDownloadHost.h"
#include "Engine/Resources/TextAsset.h"

namespace BundleTests {
namespace {

constexpr std::uint8_t WebKey = 0x5a;  // the key of BundleTests.XorEncryption

// Deciphers a bundle by XOR with one key byte and records the size of the data it was given. XOR
// undoes itself: 0x41 is stored as 0x41 ^ 0x5a = 0x1b, and 0x1b ^ 0x5a gives 0x41 again.
class CountingWebDecryption : public IWebDecryptionServices {
public:
    std::vector<std::size_t> sizes;
    std::shared_ptr<BundleFile> LoadAssetBundle(const WebDecryptFileInfo& info) override {
        sizes.push_back(info.FileData.size());
        // The info is const, so the bytes are copied before they are changed in place, and the
        // copy is then moved into the loader.
        Bytes bytes = info.FileData;
        for (auto& b : bytes) b ^= WebKey;
        return BundleFile::LoadFromMemory(std::move(bytes), info.BundleName, info.FileLoadCRC);
    }
};

// The web play mode: the deployed v13 next to the app, v14 enciphered on the host.
class BundleDownloadWeb : public BundleDownloadFixture {
protected:
    std::shared_ptr<Package> WebPackage() {
        Pack("v13", BuiltinDir());
        std::string description = ReadText(source14 / "package.json");
        // The entry goes in right after the first brace, so {"a": 1} becomes {"encryption":
        // "BundleTests.XorEncryption","a": 1}. This has to happen before StartHost, so that the
        // bundles on the host are enciphered. If there is no brace, find returns npos and replace
        // throws.
        description.replace(description.find('{'), 1, "{\"encryption\": \"BundleTests.XorEncryption\",");
        WriteText(source14 / "package.json", description);
        StartHost();
        auto package = BundleSystem::CreatePackage("Mirrowen");
        WebPlayModeParameters parameters;
        parameters.WebServerFileSystemParameters =
            FileSystemParameters::CreateDefaultWebServerFileSystemParameters(decryption);
        parameters.WebRemoteFileSystemParameters = FileSystemParameters::CreateDefaultWebRemoteFileSystemParameters(
            std::make_shared<HostRemote>(*host), decryption);
        Wait(package->InitializeAsync(parameters));
        auto update = package->UpdatePackageManifestAsync("v14", 5);
        Wait(update);
        EXPECT_EQ(update->Status(), OperationStatus::Succeeded) << update->Error();
        return package;
    }

    // Both file systems share this object. GoogleTest builds a new fixture for each test, so the
    // recorded sizes start out empty.
    std::shared_ptr<CountingWebDecryption> decryption = std::make_shared<CountingWebDecryption>();
};

TEST_F(BundleDownloadWeb, RemoteBundlesAreFetchedCheckedAndDeciphered) {
    auto package = WebPackage();
    EXPECT_TRUE(package->IsNeedDownloadFromRemote("Welcome"));
    auto welcome = package->LoadAssetAsync<Engine::TextAsset>("Welcome");
    Wait(welcome);
    ASSERT_EQ(welcome->Status(), OperationStatus::Succeeded) << welcome->LastError();
    EXPECT_EQ(welcome->GetAssetObject<Engine::TextAsset>()->Text(), "Welcome to v14.");
    // One entry means one call, and it got the whole file: the size listed in the manifest is that
    // of the enciphered bytes.
    EXPECT_EQ(decryption->sizes, std::vector<std::size_t>{BundleOnHost("texts").Size});
    EXPECT_EQ(host->RequestsOf("texts.bundle").size(), 1u);

    auto sync = package->LoadAssetSync<Engine::TextAsset>("Glow");
    EXPECT_EQ(sync->Status(), OperationStatus::Failed);
    EXPECT_NE(sync->LastError().find("only be loaded asynchronously"), std::string::npos) << sync->LastError();
}

TEST_F(BundleDownloadWeb, AnAlteredRemoteBundleIsRefused) {
    auto package = WebPackage();
    host->Corrupt("texts.bundle");
    auto welcome = package->LoadAssetAsync<Engine::TextAsset>("Welcome");
    Wait(welcome);
    EXPECT_EQ(welcome->Status(), OperationStatus::Failed);
    EXPECT_NE(welcome->LastError().find("SHA-256"), std::string::npos) << welcome->LastError();
    // The hash covers the bytes as received, so altered data is refused before the decryption
    // service sees it.
    EXPECT_TRUE(decryption->sizes.empty());
}

}  // namespace
}  // namespace BundleTests

namespace BundleTests {
namespace {

TEST_F(BundleDownloadWeb, ARemoteBundleAnswerIsCappedAtItsListedSize) {
    auto package = WebPackage();
    host->Endless("texts.bundle");
    auto welcome = package->LoadAssetAsync<Engine::TextAsset>("Welcome");
    Wait(welcome);
    EXPECT_EQ(welcome->Status(), OperationStatus::Failed);
    // The limit is the size from the manifest, as for a downloader, although here the bundle is
    // fetched by loading an asset.
    const std::string reason = "exceeds the " + std::to_string(BundleOnHost("texts").Size) + " bytes allowed";
    EXPECT_NE(welcome->LastError().find(reason), std::string::npos) << welcome->LastError();
    EXPECT_LT(host->Overflow(), 64u * 1024u * 1024u);  // of the 256 MiB the host would send
    EXPECT_TRUE(decryption->sizes.empty());
}

}  // namespace
}  // namespace BundleTests
