/*
 * Checks what the packer refuses, what it leaves behind when it fails, and that it agrees with the
 * loader on names and versions. Tests that change the source work on a copy made by CopySource,
 * and FailureOf turns a refusal into text that can be compared. BuiltinDir is both the pack output
 * and the folder an offline package reads, so a test can pack there and load the result straight
 * away. Packages are registered by name in BundleSystem, so one is removed before another of the
 * same name is created.
 */
#include <algorithm>
#include <cctype>
#include <map>
#include <nlohmann/json.hpp>

#include "BundleTestSupport.h"
#include "Engine/Bundles/PackageFiles.h"
#include "Engine/Core/Exception.h"
#include "Engine/Crypto/Signature.h"
#include "Engine/Resources/TextAsset.h"

namespace BundleTests {
namespace {

class BundlePackIntegrity : public BundleFixture {
protected:
    // A copy of the sample source that a test may change.
    fs::path CopySource() {
        // The copy doesn't overwrite, so a test that calls this again must first remove the
        // earlier source folder.
        const auto source = root / "source";
        fs::copy(SampleSource, source, fs::copy_options::recursive);
        return source;
    }
    // Maps file names to contents, so comparing two maps finds added, missing and changed files in
    // one step. It doesn't descend into subfolders.
    static std::map<std::string, std::string> FilesOf(const fs::path& folder) {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(folder))
            files[entry.path().filename().string()] = ReadText(entry.path());
        return files;
    }
    // The message of the exception that `pack` throws; empty when none.
    template <class Pack>
    static std::string FailureOf(Pack&& pack) {
        try {
            pack();
        } catch (const Engine::Exception& e) {
            return e.Message();
        }
        return "";
    }
};

TEST_F(BundlePackIntegrity, AFailedPackLeavesThePackageInTheFolderAsItWas) {
    Pack("v13", BuiltinDir());
    const auto before = FilesOf(BuiltinDir());
    const auto source = CopySource();
    // The new text makes the bundle differ from the packed one; otherwise a replaced file would
    // look the same as an untouched one.
    WriteText(source / "Texts/Welcome.txt", "a different welcome");

    // The key is refused only after every bundle has been built.
    const std::string failure = FailureOf([&] {
        // Calls the builder directly in order to hand it a bad key.
        Build::PackageBuilder::Build({source, BuiltinDir(), "v14", "not a key"});
    });
    EXPECT_NE(failure.find("not a valid Ed25519 private key"), std::string::npos) << failure;
    EXPECT_EQ(FilesOf(BuiltinDir()), before) << "no file replaced, none left behind";
    auto package = OfflinePackage();
    EXPECT_EQ(package->LoadAssetSync<Engine::TextAsset>("Welcome")->GetAssetObject<Engine::TextAsset>()->Text(),
              ReadText(SampleSource / "Texts/Welcome.txt"));
}

TEST_F(BundlePackIntegrity, SymbolicLinksOutOfTheSourceFolderAreRefused) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& source)> link;
        bool refused;
    };
    const Case cases[] = {
        {"asset file linked outside",
         [&](const fs::path& s) {
             fs::remove(s / "Texts/Credits.txt");
             fs::create_symlink(root / "outside" / "secret.txt", s / "Texts/Credits.txt");
         },
         true},
        {"asset folder linked outside",
         [&](const fs::path& s) {
             // The outside copy has the same contents as the folder it replaces, so its location
             // is the only ground for refusal.
             fs::copy(s / "Texts", root / "outside" / "Texts", fs::copy_options::recursive);
             fs::remove_all(s / "Texts");
             // Here the asset files are ordinary files and only their parent folder is a link, so
             // looking at the last part of the path would not be enough.
             fs::create_directory_symlink(root / "outside" / "Texts", s / "Texts");
         },
         true},
        {"description linked outside",
         [&](const fs::path& s) {
             fs::rename(s / "package.json", root / "outside" / "package.json");
             fs::create_symlink(root / "outside" / "package.json", s / "package.json");
         },
         true},
        {"asset linked to another file of the source",
         [&](const fs::path& s) {
             fs::remove(s / "Texts/Credits.txt");
             // This link stays within the source and is accepted: what counts is where a link
             // leads, not that it is one.
             fs::create_symlink(s / "Texts/Welcome.txt", s / "Texts/Credits.txt");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both folders are cleared for each case, so links and moved files from the previous one
        // can't affect it.
        fs::remove_all(root / "source");
        fs::remove_all(root / "outside");
        WriteText(root / "outside" / "secret.txt", "not content");
        const auto source = CopySource();
        c.link(source);
        const std::string failure = FailureOf([&] { Pack("v13", root / "out", source); });
        if (c.refused)
            EXPECT_NE(failure.find("source folder"), std::string::npos) << failure;
        else
            EXPECT_EQ(failure, "");
    }
}

TEST_F(BundlePackIntegrity, ThePackerTakesOnlyVersionsAndNamesTheLoaderFetches) {
    const std::string longest(PackageFiles::MaxNameLength, 'v');
    struct Case {
        std::string version;
        bool valid;
    };
    // Space, '#', '?', '%' and '+' have special meanings in URLs and are refused. The length limit
    // is tested on both sides: exactly MaxNameLength characters pass and one more fails. Dots are
    // allowed, as 1.0.2_rc-1 shows, so ".." is refused as a name and not for its characters.
    const Case cases[] = {{"v 13", false},   {"v#13", false},  {"v?13", false},
                          {"v%2013", false}, {"v13+1", false}, {longest + "v", false},
                          {"..", false},     {longest, true},  {"1.0.2_rc-1", true}};
    Pack("v13", BuiltinDir());  // the version the package is set up with
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // The same version goes to the packer and then to the loader, and both must give the same
        // verdict. Packing into BuiltinDir puts an accepted version where the loader looks for it.
        const std::string packed = FailureOf([&] { Pack(c.version, BuiltinDir()); });
        BundleSystem::RemovePackage("Mirrowen");
        auto package = BundleSystem::CreatePackage("Mirrowen");
        Await(package->InitializeAsync(OfflinePlayModeParameters{}));
        auto update = package->UpdatePackageManifestAsync(c.version);
        Await(update);
        if (c.valid) {
            EXPECT_EQ(packed, "");
            EXPECT_EQ(update->Status(), OperationStatus::Succeeded) << update->Error();
        } else {
            EXPECT_NE(packed.find("Unsafe package version"), std::string::npos) << packed;
            EXPECT_NE(update->Error().find("Unsafe package version"), std::string::npos) << update->Error();
        }
    }

    const auto source = CopySource();
    for (const char* edit : {R"("package": "Mirrowen")", R"("name": "texts")"}) {
        SCOPED_TRACE(edit);
        // Read from the sample each time, so the edit of the first round doesn't carry over into
        // the second.
        std::string description = ReadText(SampleSource / "package.json");
        std::string hostile = edit;
        // Inserts before the closing quote, so "name": "texts" becomes "name": "texts #1" and the
        // JSON stays valid.
        hostile.insert(hostile.size() - 1, " #1");
        description.replace(description.find(edit), std::string(edit).size(), hostile);
        WriteText(source / "package.json", description);
        const std::string failure = FailureOf([&] { Pack("v13", root / "out", source); });
        EXPECT_NE(failure.find("Unsafe"), std::string::npos) << failure;
    }
}

TEST_F(BundlePackIntegrity, UpperCaseHashesInASignedManifestAreRead) {
    Pack("v13", BuiltinDir());
    auto manifest = nlohmann::json::parse(ReadText(BuiltinDir() / "Mirrowen_v13.manifest"));
    for (auto& bundle : manifest["Bundles"]) {
        std::string sha = bundle["SHA256"];
        // The parameter is unsigned char because toupper is undefined for negative values. Digits
        // stay as they are: 3fa0 becomes 3FA0.
        std::transform(sha.begin(), sha.end(), sha.begin(), [](unsigned char c) { return std::toupper(c); });
        bundle["SHA256"] = sha;
    }
    // dump lays the JSON out anew, so the signature has to be made over this exact text, the same
    // bytes that are written to the file.
    const std::string text = manifest.dump(1);
    WriteText(BuiltinDir() / "Mirrowen_v13.manifest", text);
    const Engine::Crypto::Bytes bytes(text.begin(), text.end());
    WriteText(BuiltinDir() / "Mirrowen_v13.manifest.sig",
              Engine::Crypto::ToHex(*Engine::Crypto::Sign(ReadText(SHELL_DEV_PRIVATE_KEY), bytes)));

    auto package = BundleSystem::CreatePackage("Mirrowen");
    Await(package->InitializeAsync(OfflinePlayModeParameters{}));
    auto update = package->UpdatePackageManifestAsync("v13");
    Await(update);
    ASSERT_EQ(update->Status(), OperationStatus::Succeeded) << update->Error();
    auto welcome = package->LoadAssetSync<Engine::TextAsset>("Welcome");
    // The load compares the bundle's hash with the upper-case one, so success shows that letter
    // case doesn't matter.
    ASSERT_EQ(welcome->Status(), OperationStatus::Succeeded) << welcome->LastError();
    EXPECT_EQ(welcome->GetAssetObject<Engine::TextAsset>()->Text(), ReadText(SampleSource / "Texts/Welcome.txt"));
}

}  // namespace
}  // namespace BundleTests
