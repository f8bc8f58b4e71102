/*
 * Drives a package through its play modes against content packed into a scratch folder: editor
 * simulation, offline, host with a cache, and web. The usual order is to create the package,
 * initialise it with a mode's parameters, activate a manifest by version and then read text assets
 * through TextOf. Each step is an operation that advances as Await runs frames, so a status read
 * before Await shows the pending state. The files present in the built-in and cache folders decide
 * the outcome, which is why the tests pack, copy and delete files between steps.
 */
#include <unistd.h>

#include "BundleTestSupport.h"
#include "Engine/Resources/TextAsset.h"

namespace BundleTests {
namespace {

// Loads synchronously. A failed load comes back as the handle's error in angle brackets, so a
// mismatch shows its reason and a test can search the text for an expected error.
std::string TextOf(Package& package, const std::string& location) {
    auto handle = package.LoadAssetSync<Engine::TextAsset>(location);
    auto text = handle->GetAssetObject<Engine::TextAsset>();
    return text ? text->Text() : "<" + handle->LastError() + ">";
}

using BundlePlayMode = BundleFixture;

// Nothing is packed here: the editor file system gets the source folder itself, so the loaded text
// must equal the file lying in that folder.
TEST_F(BundlePlayMode, EditorSimulationReadsTheSourceFolderAsVersionSimulate) {
    auto package = BundleSystem::CreatePackage("Mirrowen");
    EditorSimulateModeParameters parameters;
    parameters.EditorFileSystemParameters = FileSystemParameters::CreateDefaultEditorFileSystemParameters(SampleSource);
    Await(package->InitializeAsync(parameters));
    auto version = package->RequestPackageVersionAsync();
    Await(version);
    EXPECT_EQ(version->PackageVersion(), "Simulate");
    Await(package->UpdatePackageManifestAsync("Simulate"));
    EXPECT_EQ(package->GetPackageVersion(), "Simulate");
    EXPECT_EQ(TextOf(*package, "Welcome"), ReadText(SampleSource / "Texts/Welcome.txt"));
}

TEST_F(BundlePlayMode, OfflineReadsTheBuiltinVersionAndCompletesOnALaterFrame) {
    Pack("v13", BuiltinDir());
    auto package = BundleSystem::CreatePackage("Mirrowen");
    auto init = package->InitializeAsync(OfflinePlayModeParameters{});
    // InitializeAsync starts the work but does not finish it. Both checks must come before Await,
    // because no frame has run yet and the result is still open.
    EXPECT_EQ(package->InitializeStatus(), OperationStatus::Processing);
    EXPECT_FALSE(init->IsDone());
    Await(init);
    EXPECT_EQ(package->InitializeStatus(), OperationStatus::Succeeded);

    auto version = package->RequestPackageVersionAsync();
    Await(version);
    EXPECT_EQ(version->PackageVersion(), "v13");
    // Learning the version loads no manifest, so the package stays invalid until the update below
    // has succeeded.
    EXPECT_FALSE(package->PackageValid());
    auto update = package->UpdatePackageManifestAsync("v13");
    bool called = false;
    // The callback writes to a local by reference and has to be registered before the frames run.
    // Await completes the operation while that local is still in scope.
    update->OnCompleted([&](Engine::AsyncOperation&) { called = true; });
    Await(update);
    EXPECT_TRUE(called);
    EXPECT_TRUE(package->PackageValid());
    EXPECT_EQ(package->GetPackageVersion(), "v13");
    EXPECT_EQ(TextOf(*package, "Texts/Credits.txt"), ReadText(SampleSource / "Texts/Credits.txt"));

    // Just v13 was packed, so there is no manifest for this version to be found.
    auto missing = package->UpdatePackageManifestAsync("v99");
    Await(missing);
    EXPECT_EQ(missing->Status(), OperationStatus::Failed);
    EXPECT_EQ(package->GetPackageVersion(), "v13");  // a failed update keeps the active manifest
}

TEST_F(BundlePlayMode, AFailedSetUpCanBeStartedAgainOnTheSamePackage) {
    auto package = BundleSystem::CreatePackage("Mirrowen");
    // The built-in folder is still empty at this point, which is what makes the first attempt
    // fail.
    auto first = package->InitializeAsync(OfflinePlayModeParameters{});
    Await(first);
    EXPECT_EQ(first->Status(), OperationStatus::Failed);
    EXPECT_NE(first->Error().find("The built-in package is missing"), std::string::npos) << first->Error();
    EXPECT_EQ(package->InitializeStatus(), OperationStatus::Failed);

    // Packing is the one change between the two attempts. The second succeeds on the same object,
    // so a failed set-up does not lock the package.
    Pack("v13", BuiltinDir());
    auto second = package->InitializeAsync(OfflinePlayModeParameters{});
    Await(second);
    EXPECT_EQ(second->Status(), OperationStatus::Succeeded) << second->Error();

    // Starting again after a success fails the new operation but leaves the package's own status
    // at Succeeded. The two statuses are separate and have to be checked separately.
    auto third = package->InitializeAsync(OfflinePlayModeParameters{});
    Await(third);
    EXPECT_EQ(third->Status(), OperationStatus::Failed);
    EXPECT_EQ(package->InitializeStatus(), OperationStatus::Succeeded);
}

TEST_F(BundlePlayMode, UnknownFileSystemParameterFailsTheSetUp) {
    Pack("v13", BuiltinDir());
    auto package = BundleSystem::CreatePackage("Mirrowen");
    OfflinePlayModeParameters parameters;
    // The package is packed correctly beforehand, so the unknown key is the one reason left for a
    // failure, and the error has to name it.
    parameters.BuildinFileSystemParameters.AddParameter("NO_SUCH_OPTION", true);
    auto init = package->InitializeAsync(parameters);
    Await(init);
    EXPECT_EQ(init->Status(), OperationStatus::Failed);
    EXPECT_NE(init->Error().find("NO_SUCH_OPTION"), std::string::npos);
}

class StaticRemote : public IRemoteServices {
public:
    std::string GetRemoteMainURL(const std::string& file) override { return "https://cdn.test/main/" + file; }
    std::string GetRemoteFallbackURL(const std::string& file) override { return "https://cdn.test/fallback/" + file; }
};

TEST_F(BundlePlayMode, HostServesBuiltinBundlesAndCachedOnesAndReportsWhatIsMissing) {
    Pack("v13", BuiltinDir());
    // v14 changes one text; only the texts bundle differs from the built-in v13.
    const auto source14 = root / "source14";
    fs::copy(SampleSource, source14, fs::copy_options::recursive);
    WriteText(source14 / "Texts/Welcome.txt", "Welcome to v14.");
    const auto host14 = root / "host14";
    // This output lies outside both the built-in and the cache folder, so the package sees nothing
    // of v14 until files are copied in by hand.
    Pack("v14", host14, source14);

    auto package = BundleSystem::CreatePackage("Mirrowen");
    HostPlayModeParameters parameters;
    auto remote = std::make_shared<StaticRemote>();
    // With this option the set-up writes the built-in manifest into the cache, which the check for
    // the v13 manifest file below depends on.
    parameters.BuildinFileSystemParameters.AddParameter(FileSystemParametersDefine::COPY_BUILDIN_PACKAGE_MANIFEST,
                                                        true);
    parameters.BuildinFileSystemParameters.AddParameter(FileSystemParametersDefine::APPEND_FILE_EXTENSION, true);
    parameters.CacheFileSystemParameters = FileSystemParameters::CreateDefaultCacheFileSystemParameters(remote);
    parameters.CacheFileSystemParameters.AddParameter(FileSystemParametersDefine::INSTALL_CLEAR_MODE,
                                                      static_cast<int>(InstallClearMode::ClearAllCacheFiles));
    // The cache then finds a bundle under its hash plus ".bundle", the name given to the copied
    // file further down.
    parameters.CacheFileSystemParameters.AddParameter(FileSystemParametersDefine::APPEND_FILE_EXTENSION, true);
    auto init = package->InitializeAsync(parameters);
    Await(init);
    ASSERT_EQ(init->Status(), OperationStatus::Succeeded) << init->Error();
    EXPECT_TRUE(fs::exists(CacheDir() / "Manifests" / "Mirrowen_v13.manifest"));

    // The v14 manifest as a finished download would have left it.
    fs::copy_file(host14 / "Mirrowen_v14.manifest", CacheDir() / "Manifests/Mirrowen_v14.manifest");
    // The signature sits beside the manifest under the same name plus ".sig". Both are in place
    // before the update asks for v14, since the remote could not deliver them.
    fs::copy_file(host14 / "Mirrowen_v14.manifest.sig", CacheDir() / "Manifests/Mirrowen_v14.manifest.sig");
    Await(package->UpdatePackageManifestAsync("v14"));
    ASSERT_EQ(package->GetPackageVersion(), "v14");

    // The active manifest is v14 for both assets. The changed text belongs to a bundle that is in
    // neither folder, while the icons are unchanged and still match the built-in bundle.
    EXPECT_TRUE(package->IsNeedDownloadFromRemote("Welcome"));
    EXPECT_FALSE(package->IsNeedDownloadFromRemote("Icons"));
    // A synchronous load does not fetch the bundle. It fails, and TextOf passes the reason on.
    EXPECT_NE(TextOf(*package, "Welcome").find("must be downloaded"), std::string::npos);

    // A cached bundle is named by its SHA-256 and not by its readable name, so the manifest has to
    // be parsed to learn where the "texts" bundle belongs.
    const auto manifest = PackageManifest::FromJson(ReadText(host14 / "Mirrowen_v14.manifest"));
    const auto cached = CacheDir() / "Bundles" / (manifest.FindBundle("texts")->Sha256 + ".bundle");
    fs::copy_file(host14 / "texts.bundle", cached);
    // The package was neither set up again nor given its manifest anew since the copy, so the
    // lookup notices a file that appears later.
    EXPECT_FALSE(package->IsNeedDownloadFromRemote("Welcome"));
    EXPECT_EQ(TextOf(*package, "Welcome"), "Welcome to v14.");
    EXPECT_EQ(TextOf(*package, "Credits"), ReadText(SampleSource / "Texts/Credits.txt"));  // from the built-in folder

    // Back on v13 the v14 bundle is unused and cleared; the built-in files are never touched.
    Await(package->UpdatePackageManifestAsync("v13"));
    // What counts as unused is judged by the active manifest, so the switch to v13 must come
    // first. Under v14 the cached bundle would still be in use.
    Await(package->ClearCacheFilesAsync(ClearCacheMode::ClearUnusedBundleFiles));
    EXPECT_FALSE(fs::exists(cached));
    EXPECT_TRUE(fs::exists(BuiltinDir() / "texts.bundle"));
}

TEST_F(BundlePlayMode, HostCacheIsClearedWhenTheAppVersionChanges) {
    // Acts out one start of the application. Removing the package first lets the next
    // CreatePackage begin afresh, and the application version must be set before the set-up that
    // compares it. The ASSERT leaves just this lambda, so the test goes on after a failure.
    const auto setUp = [&](const std::string& appVersion) {
        BundleSystem::RemovePackage("Mirrowen");
        BundleSystem::SetApplicationVersion(appVersion);
        HostPlayModeParameters parameters;
        parameters.CacheFileSystemParameters =
            FileSystemParameters::CreateDefaultCacheFileSystemParameters(std::make_shared<StaticRemote>());
        parameters.CacheFileSystemParameters.AddParameter(FileSystemParametersDefine::INSTALL_CLEAR_MODE,
                                                          static_cast<int>(InstallClearMode::ClearAllCacheFiles));
        auto init = BundleSystem::CreatePackage("Mirrowen")->InitializeAsync(parameters);
        Await(init);
        ASSERT_EQ(init->Status(), OperationStatus::Succeeded) << init->Error();
    };
    setUp("1.0");
    // A plain marker file, not a real bundle. It is written after the first set-up, so whatever
    // that one clears cannot affect it.
    WriteText(CacheDir() / "Bundles" / "kept", "x");
    setUp("1.0");
    EXPECT_TRUE(fs::exists(CacheDir() / "Bundles" / "kept"));
    // Going from 1.0 to 1.0 kept the marker. Going from 1.0 to 1.1 is a version change, so the
    // install clear mode empties the cache.
    setUp("1.1");
    EXPECT_FALSE(fs::exists(CacheDir() / "Bundles" / "kept"));
}

TEST_F(BundlePlayMode, WebServerFilesAreReadWhole) {
    Pack("v13", BuiltinDir());
    auto package = BundleSystem::CreatePackage("Mirrowen");
    WebPlayModeParameters parameters;
    // The package was packed into the built-in folder and the remote names a reserved test host,
    // so the text read back has to come from the built-in files.
    parameters.WebRemoteFileSystemParameters =
        FileSystemParameters::CreateDefaultWebRemoteFileSystemParameters(std::make_shared<StaticRemote>());
    auto init = package->InitializeAsync(parameters);
    Await(init);
    ASSERT_EQ(init->Status(), OperationStatus::Succeeded) << init->Error();
    Await(package->UpdatePackageManifestAsync("v13"));
    EXPECT_EQ(TextOf(*package, "Welcome"), ReadText(SampleSource / "Texts/Welcome.txt"));
}

}  // namespace
}  // namespace BundleTests
