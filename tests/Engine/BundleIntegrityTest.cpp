/*
 * Alters packed files on disk and checks that the loader refuses them with the right reason. The
 * checks come in layers: initialization verifies the manifest's signature and its file names, a
 * manifest update checks the version string, and an asset load compares its bundle with the size
 * and hash in the manifest. Each test leaves the earlier layers satisfied, for example by signing
 * a changed manifest again, so that the layer it means to test is the one that answers. The last
 * test needs no package and builds a bundle byte by byte.
 */
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "BundleTestSupport.h"
#include "Engine/Core/Exception.h"
#include "Engine/Crypto/Signature.h"
#include "Engine/Resources/TextAsset.h"

namespace BundleTests {
namespace {

using BundleIntegrity = BundleFixture;

TEST_F(BundleIntegrity, AlteredBundleFilesAreRefused) {
    struct Case {
        const char* name;
        std::function<void(std::string&)> alter;
        const char* error;
    };
    // Flipping one bit keeps the length, so only the hash can tell the difference. An added byte
    // changes the length and is expected to give the other message, about what the manifest lists.
    const Case cases[] = {
        {"flipped byte", [](std::string& b) { b[b.size() / 2] ^= 1; }, "does not match its SHA-256"},
        {"appended byte", [](std::string& b) { b += 'x'; }, "the manifest lists"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BundleSystem::RemovePackage("Mirrowen");
        auto package = OfflinePackage();
        std::string bytes = ReadText(BuiltinDir() / "texts.bundle");
        // The file is altered after the package has been set up, so the refusal has to come from
        // the load itself.
        c.alter(bytes);
        WriteText(BuiltinDir() / "texts.bundle", bytes);
        auto handle = package->LoadAssetSync("Welcome");
        EXPECT_EQ(handle->Status(), OperationStatus::Failed);
        EXPECT_NE(handle->LastError().find(c.error), std::string::npos) << handle->LastError();
        EXPECT_EQ(handle->AssetObject(), nullptr);
        EXPECT_EQ(package->LoadAssetSync("Icons")->Status(), OperationStatus::Succeeded);  // other bundles still load
    }
}

TEST_F(BundleIntegrity, AManifestThatFailsItsSignatureIsRefused) {
    Pack("v13", BuiltinDir());
    const auto sigFile = BuiltinDir() / "Mirrowen_v13.manifest.sig";
    const auto manifestFile = BuiltinDir() / "Mirrowen_v13.manifest";
    const std::string goodSig = ReadText(sigFile), goodManifest = ReadText(manifestFile);

    std::string badSig = goodSig;
    // Replaces the first hex digit with a different one, 'a' by 'b' and others by 'a'. The text
    // stays well-formed hex of the same length, so it is the signature check that fails and not
    // the parsing.
    badSig[0] = badSig[0] == 'a' ? 'b' : 'a';
    WriteText(sigFile, badSig);
    auto init = BundleSystem::CreatePackage("Mirrowen")->InitializeAsync(OfflinePlayModeParameters{});
    Await(init);
    EXPECT_NE(init->Error().find("failed its signature check"), std::string::npos) << init->Error();

    // A manifest changed after signing (a bundle hash swapped) is refused the same way.
    WriteText(sigFile, goodSig);
    std::string altered = goodManifest;
    // The offset 11 is the length of "SHA256": " with its quotes, colon and space, so the four
    // zeros overwrite the first hash digits and leave the JSON valid.
    altered.replace(altered.find("\"SHA256\": \"") + 11, 4, "0000");
    WriteText(manifestFile, altered);
    // The same package object is initialized again, which works because a failed initialization
    // doesn't use it up.
    auto again = BundleSystem::GetPackage("Mirrowen")->InitializeAsync(OfflinePlayModeParameters{});
    Await(again);
    EXPECT_NE(again->Error().find("failed its signature check"), std::string::npos) << again->Error();

    // No key set: nothing is trusted.
    WriteText(manifestFile, goodManifest);
    // The good signature and manifest are both back in place by now, so the empty key is the only
    // thing left to cause a failure.
    BundleSystem::SetManifestPublicKey("");
    auto keyless = BundleSystem::GetPackage("Mirrowen")->InitializeAsync(OfflinePlayModeParameters{});
    Await(keyless);
    EXPECT_NE(keyless->Error().find("no manifest public key"), std::string::npos) << keyless->Error();
}

TEST_F(BundleIntegrity, HostileNamesInASignedManifestAreRefused) {
    // Covers a parent folder, an absolute path, a subfolder, a bare "..", a backslash as separator
    // and a drive prefix.
    const char* hostile[] = {"../evil.bundle", "/etc/passwd", "sub/x.bundle", "..", "a\\b.bundle", "C:evil"};
    Pack("v13", BuiltinDir());
    const std::string key = ReadText(SHELL_DEV_PRIVATE_KEY);
    const std::string original = ReadText(BuiltinDir() / "Mirrowen_v13.manifest");
    for (const char* name : hostile) {
        SCOPED_TRACE(name);
        BundleSystem::RemovePackage("Mirrowen");
        std::string manifest = original;
        // The offset 12 skips "FileName": and its space, so `at` is the opening quote of the
        // value. The replaced length runs through the closing quote: for "texts.bundle" that is 14
        // characters. dump() adds new quotes and escapes the backslash.
        const auto at = manifest.find("\"FileName\": ") + 12;
        manifest.replace(at, manifest.find('"', at + 1) + 1 - at, nlohmann::json(name).dump());
        const Engine::Crypto::Bytes bytes(manifest.begin(), manifest.end());
        WriteText(BuiltinDir() / "Mirrowen_v13.manifest", manifest);
        // Signing the changed text again makes the signature valid, so the refusal must come from
        // the file name check.
        WriteText(BuiltinDir() / "Mirrowen_v13.manifest.sig", Engine::Crypto::ToHex(*Engine::Crypto::Sign(key, bytes)));
        auto init = BundleSystem::CreatePackage("Mirrowen")->InitializeAsync(OfflinePlayModeParameters{});
        Await(init);
        EXPECT_EQ(init->Status(), OperationStatus::Failed);
        EXPECT_NE(init->Error().find("unsafe file name"), std::string::npos) << init->Error();
    }
}

TEST_F(BundleIntegrity, HostileVersionsAreRefusedBeforeTouchingAPath) {
    auto package = OfflinePackage();
    for (const char* version : {"../v13", "v13/../../x", ""}) {
        auto update = package->UpdatePackageManifestAsync(version);
        Await(update);
        EXPECT_EQ(update->Status(), OperationStatus::Failed) << version;
        EXPECT_NE(update->Error().find("Unsafe package version"), std::string::npos) << update->Error();
    }
}

}  // namespace
}  // namespace BundleTests

namespace BundleTests {
namespace {

TEST(BundleFileFormat, MalformedBundleDataIsRefusedWithAReason) {
    // Layout: 8 bytes of magic, a 4-byte 1, a 4-byte index length, the JSON index, then the asset
    // data. The integers are stored low byte first; the index is 77 characters, so its length is
    // written as 4d 00 00 00. Offsets count from the end of the index, which is why offset 0 reads
    // "data".
    const std::string good = [] {
        std::string index = R"({"bundle":"b","assets":[{"path":"a","type":"TextAsset","offset":0,"size":4}]})";
        std::string out = "TSBUNDLE";
        // The explicit length keeps the zero bytes, where a plain C string would end at the first
        // one.
        out += std::string("\x01\0\0\0", 4);
        for (int i = 0; i < 4; ++i) out += static_cast<char>(index.size() >> (8 * i));
        return out + index + "data";
    }();
    auto load = [](const std::string& bytes) {
        return BundleFile::LoadFromMemory(Bytes(bytes.begin(), bytes.end()), "b");
    };
    EXPECT_EQ(load(good)->ReadAsset("a"), (Bytes{'d', 'a', 't', 'a'}));

    // The header is 16 bytes, so 10 bytes cut it short and 30 bytes leave only 14 of the 77 index
    // characters. Dropping the last byte keeps the index whole but leaves 3 data bytes for an
    // asset of size 4.
    const std::pair<std::string, const char*> cases[] = {
        {good.substr(0, 10), "header is truncated"},
        {"XXBUNDLE" + good.substr(8), "wrong magic"},
        {good.substr(0, 30), "index is truncated"},
        {good.substr(0, good.size() - 1), "lies outside the file"},
    };
    for (const auto& [bytes, error] : cases) {
        try {
            load(bytes);
            // Non-fatal, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << error;
        } catch (const Engine::Exception& e) {
            EXPECT_NE(e.Message().find(error), std::string::npos) << e.Message();
        }
    }
}

}  // namespace
}  // namespace BundleTests
