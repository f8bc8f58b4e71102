// Package set-up in each play mode over the packed sample content: editor
// simulation, offline, host against the devhost (manifest update to a new
// version, downloads with a file that fails once), and web; the set-up's
// edge cases, the legacy-cache migration, and the credentials of
// authenticated downloads.
#include "Engine/Resources/TextAsset.h"
#include "ResourceTestSupport.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Prefs.h"
#include "tools/devhost/FaultTable.h"

namespace ResourceTesting {
namespace {

// The fixture sets up no module, because each test chooses its play mode and has to prepare its
// content and hosts before the package is set up.
class ResourcePlayMode : public ResourceTest {
protected:
    std::string LoadWelcome(ResourceModule& module) {
        auto text = Finish(module.LoadAssetAsync<Engine::TextAsset>("Welcome"));
        // The placeholder does not contain "Welcome", so a failed load fails the callers' text
        // search instead of crashing here.
        if (!text) return "(none)";
        // The use goes back before the text is read. The local shared pointer keeps the object
        // alive until the return, and repeated calls leave no uses behind.
        module.UnloadAsset(text);
        return text->Text();
    }
};

TEST_F(ResourcePlayMode, EditorSimulationReadsTheContentSource) {
    ResourceModule& module = InitializedModule(PlayMode::EditorSimulateMode);
    // The source has to be named before the set-up that reads it. Nothing is packed in this test:
    // the content comes straight from the sample folder.
    module.SetEditorPackageSource("Mirrowen", SampleSource);
    SetUpPackage(module, "Simulate");
    EXPECT_NE(LoadWelcome(module).find("Welcome"), std::string::npos);
}

TEST_F(ResourcePlayMode, OfflineReadsTheBuiltInPackageAndIgnoresTheVersionWhenReady) {
    ResourceModule& module = OfflineModule();
    EXPECT_NE(LoadWelcome(module).find("Welcome"), std::string::npos);
    // No v99 exists, yet the package counts as ready, because offline mode does not compare
    // versions. The version reported stays the built-in v13.
    EXPECT_TRUE(module.ArePackagesReady("v99", {}));
    EXPECT_EQ(module.GetPackageVersion(), "v13");
    EXPECT_EQ(module.GetPackageVersion("Absent"), "");
}

TEST_F(ResourcePlayMode, HostDownloadsWhatTheDeviceLacksWithAFileThatFailsOnce) {
    Pack("v13", root / "host");
    ContentHost content(root / "host");
    Configure(content.ResServerUrl());
    // The first request for this bundle gets a 503 and later ones succeed, as the rule applies
    // once. The download can only end in Succeeded if the file is asked for again.
    content.host.Faults().Replace({DevHostTool::FaultRule::FromJson(
        {{"path", "/content/android/rv13/v13/texts.bundle"}, {"status", 503}, {"times", 1}})});
    ResourceModule& module = InitializedModule(PlayMode::HostPlayMode);
    SetUpPackage(module);
    EXPECT_TRUE(module.ArePackagesReady("v13", {"Mirrowen"}));
    // Unlike offline mode, host mode compares the version, so v12 is not ready while v13 is
    // active.
    EXPECT_FALSE(module.ArePackagesReady("v12", {"Mirrowen"}));

    // Three names yield one downloader: the empty name and "Mirrowen" are the same package, and
    // "Absent" has none to offer.
    const auto& downloaders = module.CreateResourceDownloaders({"", "Mirrowen", "Absent"});
    ASSERT_EQ(downloaders.size(), 1u);
    EXPECT_EQ(module.Downloader(), downloaders[0]);
    // The totals are known as soon as the downloader is created, while progress stays at 0 until
    // BeginDownload starts the transfer.
    EXPECT_GT(module.TotalDownloadCount(), 0);
    EXPECT_GT(module.TotalDownloadBytes(), 0);
    EXPECT_EQ(module.DownloadProgress(), 0.0f);
    module.Downloader()->BeginDownload();
    Await(module.Downloader());
    EXPECT_EQ(module.Downloader()->Status(), OperationStatus::Succeeded) << module.Downloader()->Error();
    EXPECT_EQ(module.CurrentDownloadCount(), module.TotalDownloadCount());
    EXPECT_EQ(module.DownloadProgress(), 1.0f);
    EXPECT_NE(LoadWelcome(module).find("Welcome"), std::string::npos);
}

TEST_F(ResourcePlayMode, HostMovesToANewVersionServedByTheDevhost) {
    Pack("v14", root / "host14");
    ContentHost content(root / "host14", "v14");
    Configure(content.ResServerUrl());
    DadodeZOZ::Core::GlobalSetting::SetResourceVersion("v14");  // as the version check does
    ResourceModule& module = InitializedModule(PlayMode::HostPlayMode);
    // The set-up is taken step by step here: initialise the package, ask the host for its version,
    // then update the manifest to it. Each step needs the one before, so each is checked before
    // going on.
    auto init = Finish(module.InitPackage("Mirrowen"));
    ASSERT_EQ(init->Status(), OperationStatus::Succeeded) << init->Error();
    auto request = module.RequestPackageVersionAsync();
    Await(request);
    ASSERT_EQ(request->Status(), OperationStatus::Succeeded) << request->Error();
    EXPECT_EQ(request->PackageVersion(), "v14");
    // The empty name and both "Mirrowen" entries are one package, so only one update runs.
    auto updates = Finish(module.UpdatePackageManifestsAsync("v14", {"", "Mirrowen", "Mirrowen"}));
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0]->Status(), OperationStatus::Succeeded) << updates[0]->Error();
    EXPECT_TRUE(module.ArePackagesReady("v14", {}));
    // An empty version asks only whether the package is ready, whatever version is active.
    EXPECT_TRUE(module.ArePackagesReady("", {}));
}

// The web play mode: v13 deployed plain next to the app, v14 on the content
// host under each scheme; the enciphered bundles come from the host.
TEST_F(ResourcePlayMode, WebFetchesBundlesFromTheHostUnderEachScheme) {
    DadodeZOZ::Core::GlobalSetting::SetResourceVersion("v14");
    // Each pair joins the encryption used to pack the content with the type the module is told to
    // expect. The two must agree, or the bundles could not be read.
    for (auto [build, type] : {std::pair{"", EncryptionType::None},
                               {"RovuzoVurozarur.FileStreamEncryption", EncryptionType::FileStream},
                               {"RovuzoVurozarur.FileOffsetWebEncryption", EncryptionType::FileOffSet}}) {
        SCOPED_TRACE(build);
        // The module and the bundle system are torn down on every pass, so no package or scheme
        // carries over from the one before. The key and the built-in root are then set anew,
        // before the module is initialised.
        ModuleSystem::Shutdown();
        BundleSystem::Destroy();
        BundleSystem::SetManifestPublicKey(ReadText(SHELL_DEV_PUBLIC_KEY));
        BundleSystem::SetBuiltinRoot(root / "web-builtin");
        Pack("v13", root / "web-builtin" / "Mirrowen");
        // Every scheme packs into a folder of its own, named by the number of its type, so bundles
        // of one scheme never mix with those of another.
        const fs::path hostDir = root / ("web-" + std::to_string(static_cast<int>(type)));
        Pack("v14", hostDir, Source(build));
        ContentHost content(hostDir, "v14");
        Configure(content.ResServerUrl());
        ResourceModule& module = InitializedModule(PlayMode::WebPlayMode, type);
        // The built-in folder has only v13, so asking for v14 makes the content host the source of
        // the package.
        SetUpPackage(module, "v14");
        EXPECT_NE(LoadWelcome(module).find("Welcome"), std::string::npos);
    }
}

TEST_F(ResourcePlayMode, SetUpEdgeCases) {
    Pack("v13", BuiltinDir());
    ResourceModule& module = InitializedModule(PlayMode::OfflinePlayMode);
    EXPECT_TRUE(Finish(module.InitPackages({})).empty());
    // In a list, empty names are skipped and not taken for the default package: the next call
    // still has "Mirrowen" to set up. InitPackage with a single empty name does mean the default.
    EXPECT_TRUE(Finish(module.InitPackages({"", ""})).empty());
    auto once = Finish(module.InitPackages({"Mirrowen", "Mirrowen"}));
    ASSERT_EQ(once.size(), 1u);
    // Already set up: none, without waiting a frame.
    auto again = module.InitPackage("Mirrowen");
    ASSERT_TRUE(again.IsCompleted());
    EXPECT_FALSE(again.Result());
    // A failed set-up is replaced by a fresh one.
    auto failed = Finish(module.InitPackage("Missing"));
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->Status(), OperationStatus::Failed);
    auto retried = Finish(module.InitPackage("Missing"));
    ASSERT_TRUE(retried);
    // The test still holds the failed operation, so the new one can not happen to reuse its
    // address, and comparing pointers is enough.
    EXPECT_NE(retried, failed);
    module.SetPlayMode(PlayMode::CustomPlayMode);
    // The custom play mode has no set-up of its own, so the task is returned already faulted.
    EXPECT_TRUE(module.InitPackage("Other").IsFaulted());
    EXPECT_THROW(module.Initialize(), FrameworkException);  // once only
}

// An empty package name means the default package here as everywhere else.
TEST_F(ResourcePlayMode, AnEmptyNameSetsUpTheDefaultPackage) {
    Pack("v13", BuiltinDir());
    ResourceModule& module = InitializedModule(PlayMode::OfflinePlayMode);
    auto setUp = module.InitPackage("");
    // Waits on the task directly, so that a fault is reported by the assertion below.
    ASSERT_TRUE(frames.Until("the set-up", [&] { return setUp.IsCompleted(); }));
    ASSERT_FALSE(setUp.IsFaulted());
    ASSERT_TRUE(setUp.Result());
    EXPECT_EQ(setUp.Result()->Status(), OperationStatus::Succeeded) << setUp.Result()->Error();
    EXPECT_TRUE(module.PackageMap().contains("Mirrowen"));
    // The full name finds the package already set up and completes at once with none, which shows
    // that the empty name was registered under "Mirrowen" and not as a second package.
    auto again = module.InitPackage("Mirrowen");
    ASSERT_TRUE(again.IsCompleted());
    EXPECT_FALSE(again.Result());
}

TEST_F(ResourcePlayMode, DownloadersWithoutPackagesSumToZero) {
    ResourceModule& module = InitializedModule(PlayMode::OfflinePlayMode);
    EXPECT_EQ(module.TotalDownloadBytes(), 0);
    EXPECT_EQ(module.TotalDownloadCount(), 0);
    // With nothing to download the progress is 0, not the result of dividing zero by zero.
    EXPECT_EQ(module.DownloadProgress(), 0.0f);
    // A package that was not set up gives no downloader, and the module's current one stays unset.
    EXPECT_FALSE(module.CreateResourceDownloader("Absent"));
    EXPECT_FALSE(module.Downloader());
}

TEST_F(ResourcePlayMode, LegacyUnpackCacheMigratesOnceAndOnlyInsideTheCache) {
    ResourceModule& module = InitializedModule(PlayMode::HostPlayMode);
    const std::string key = ResourceModule::UnpackCacheMigrationKeyPrefix + "Mirrowen";
    EXPECT_EQ(key, "BUNDLES_UNPACK_CACHE_MIGRATED_Mirrowen");
    for (const char* folder : {"UnpackBundleFiles", "UnpackTempFiles", "UnpackManifestFiles"})
        WriteText(CacheDir() / folder / "old.bin", "x");
    // This file lies outside the cache folder and must survive every call below, including those
    // with names that climb upwards.
    WriteText(root / "data" / "keep" / "file", "x");
    module.MigrateLegacyUnpackCache("Mirrowen");
    EXPECT_FALSE(fs::exists(CacheDir() / "UnpackBundleFiles"));
    EXPECT_FALSE(fs::exists(CacheDir() / "UnpackManifestFiles"));
    // The flag is stored per package once the folders are gone, and it is what makes the next call
    // do nothing.
    EXPECT_EQ(Utility::Prefs::GetInt(key), 1);
    // Flag set: nothing is deleted again.
    WriteText(CacheDir() / "UnpackTempFiles" / "new.bin", "x");
    module.MigrateLegacyUnpackCache("Mirrowen");
    EXPECT_TRUE(fs::exists(CacheDir() / "UnpackTempFiles" / "new.bin"));
    // Names that could leave the cache folder are refused.
    for (const char* name : {"..", "../keep", "a/b", ""}) module.MigrateLegacyUnpackCache(name);
    EXPECT_TRUE(fs::exists(root / "data" / "keep" / "file"));
    // A refused name leaves no flag either; 0 is what an unset key reads as.
    EXPECT_EQ(Utility::Prefs::GetInt(ResourceModule::UnpackCacheMigrationKeyPrefix + ".."), 0);
    // A folder that does not exist counts as deleted, so a device without the old folders still
    // completes its migration.
    EXPECT_TRUE(ResourceModule::DeleteDirectoryIfExists((root / "absent").string()));
}

// A folder whose status can not be read (here: below a link to itself) is
// not counted as deleted, so the migration tries again at the next set-up.
TEST_F(ResourcePlayMode, AFolderThatCanNotBeReadIsNotCountedAsDeleted) {
    ResourceModule& module = InitializedModule(PlayMode::HostPlayMode);
    // Only the parent is created: the link below needs the cache folder's own path to be free.
    fs::create_directories(CacheDir().parent_path());
    fs::create_directory_symlink(CacheDir(), CacheDir());  // a loop
    // Following the loop gives an error, not "not found", so the folder can not be taken for
    // absent, and the result is false.
    EXPECT_FALSE(ResourceModule::DeleteDirectoryIfExists((CacheDir() / "UnpackBundleFiles").string()));
    module.MigrateLegacyUnpackCache("Mirrowen");
    // The flag stays unset, which is what lets a later set-up try again.
    EXPECT_EQ(Utility::Prefs::GetInt(ResourceModule::UnpackCacheMigrationKeyPrefix + "Mirrowen"), 0);
}

TEST_F(ResourcePlayMode, AuthorizationIsBasicOverLatin1AndTravelsOnlyOverHttpsOrLoopback) {
    // The colon stays even with an empty password: the encoded text is "user:".
    EXPECT_EQ(ResourceModule::GetAuthorization("user", ""), "Basic dXNlcjo=");
    EXPECT_EQ(ResourceModule::GetAuthorization("Aladdin", "open sesame"), "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
    // The two UTF-8 bytes of é become the single byte E9, and the second character, which Latin-1
    // lacks, becomes "?". The bytes E9 3A 3F encode to "6To/".
    EXPECT_EQ(ResourceModule::GetAuthorization("\xc3\xa9", "\xe4\xb8\x96"), "Basic 6To/");  // é:? in ISO-8859-1
    ResourceModule& module = Module();
    module.SetContentHostCredentials("user", "pw");
    for (const char* url : {"https://cdn.example.com/a.bundle", "http://127.0.0.1:8080/a", "http://localhost/a"}) {
        auto request = module.CustomWebRequester(url);
        EXPECT_EQ(request.Url, url);
        ASSERT_EQ(request.Headers.size(), 1u);
        EXPECT_EQ(request.Headers[0].first, "AUTHORIZATION");
        EXPECT_EQ(request.Headers[0].second, "Basic dXNlcjpwdw==");
    }
    // With credentials set, these requests throw and are not sent without the header. The second
    // host merely begins with the loopback address, so the whole host name has to match, and ftp
    // is refused even to loopback.
    for (const char* url : {"http://cdn.example.com/a", "http://127.0.0.1.example.com/a", "ftp://127.0.0.1/a"})
        EXPECT_THROW(module.CustomWebRequester(url), FrameworkException) << url;
}

}  // namespace
}  // namespace ResourceTesting
