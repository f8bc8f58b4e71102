#pragma once
// PackageSession: the resource module's side of the package system. It holds
// the settings the driver pushes at start, sets the packages up by play mode
// (PackageSession.cpp: set-up, the legacy-cache migration, the decryption
// services, authenticated bundle downloads) and keeps their content versions,
// manifests, downloaders and caches (PackageSession.Versions.cpp).
//
// ResourceModule owns one and serves these through IResourceModule (see
// there for each operation's contract). Asset loads read their packages here.
//
// The package system can finish or fail a set-up after the module is gone:
// every routine checks after each wait that the session is still there, and
// once it is not, ends without touching it.
//
// Main thread only.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Bundles/Package.h"
#include "Engine/Bundles/Services/DecryptionServices.h"
#include "Engine/Bundles/Services/DownloadRequest.h"
#include "Engine/Bundles/Services/WebDecryptionServices.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/IResourceModule.h"

namespace RovuzoVurozarur {

class PackageSession {
public:
    using PackagePtr = std::shared_ptr<Engine::Bundles::Package>;
    using InitializationOperationPtr = IResourceModule::InitializationOperationPtr;
    using DownloaderPtr = IResourceModule::DownloaderPtr;

    // Prefix of the preference that marks a package's legacy unpack cache as
    // migrated: the package system's short name in capitals, then this.
    static const std::string UnpackCacheMigrationKeyPrefix;
    // The tag of the bundles a downloader fetches.
    static constexpr const char* DownloadTag = "BuildIn";

    // The settings, pushed by the driver before Initialize.
    std::string ApplicableGameVersion() const { return _applicableGameVersion; }
    std::int32_t InternalResourceVersion() const { return _internalResourceVersion; }
    PlayMode GetPlayMode() const { return _playMode; }
    void SetPlayMode(PlayMode playMode) { _playMode = playMode; }
    EncryptionType GetEncryptionType() const { return _encryptionType; }
    void SetEncryptionType(EncryptionType encryptionType) { _encryptionType = encryptionType; }
    std::int32_t DownloadingMaxNum() const { return _downloadingMaxNum; }
    void SetDownloadingMaxNum(std::int32_t downloadingMaxNum) { _downloadingMaxNum = downloadingMaxNum; }
    std::int32_t FailedTryAgain() const { return _failedTryAgain; }
    void SetFailedTryAgain(std::int32_t failedTryAgain) { _failedTryAgain = failedTryAgain; }
    std::int64_t Milliseconds() const { return _milliseconds; }
    void SetMilliseconds(std::int64_t milliseconds) { _milliseconds = milliseconds; }
    bool AutoUnloadBundleWhenUnused() const { return _autoUnloadBundleWhenUnused; }
    void SetAutoUnloadBundleWhenUnused(bool autoUnload) { _autoUnloadBundleWhenUnused = autoUnload; }
    ::RovuzoVurozarur::LoadResWayWebGL GetLoadResWayWebGL() const { return _loadResWayWebGL; }
    void SetLoadResWayWebGL(::RovuzoVurozarur::LoadResWayWebGL way) { _loadResWayWebGL = way; }

    // Starts the package system and fixes the default package.
    void Initialize();
    Engine::Task<InitializationOperationPtr> InitPackage(const std::string& customPackageName);
    Engine::Task<std::vector<InitializationOperationPtr>> InitPackages(
        const std::vector<std::string>& customPackageNames);

    // Every package set up successfully starts its unload of unused bundles
    // (UnloadUnusedAssets) or of all assets (ForceUnloadAllAssets), not awaited.
    void UnloadUnusedAssets();
    void ForceUnloadAllAssets();

    std::shared_ptr<Engine::Bundles::ClearCacheFilesOperation> ClearCacheFilesAsync(
        Engine::Bundles::ClearCacheMode clearMode, const std::string& customPackageName);
    void ClearAllBundleFiles(const std::string& customPackageName);

    DownloaderPtr Downloader() const { return _downloader; }
    void SetDownloader(DownloaderPtr downloader) { _downloader = std::move(downloader); }
    const std::vector<DownloaderPtr>& Downloaders() const { return _downloaders; }
    std::int64_t TotalDownloadBytes() const;
    std::int64_t CurrentDownloadBytes() const;
    std::int32_t TotalDownloadCount() const;
    std::int32_t CurrentDownloadCount() const;
    float DownloadProgress() const;
    DownloaderPtr CreateResourceDownloader(const std::string& customPackageName);
    const std::vector<DownloaderPtr>& CreateResourceDownloaders(const std::vector<std::string>& customPackageNames);

    void SetPackageVersion(std::string packageVersion) { _packageVersion = std::move(packageVersion); }
    const std::string& PackageVersion() const { return _packageVersion; }
    std::string GetPackageVersion(const std::string& customPackageName);
    std::shared_ptr<Engine::Bundles::RequestPackageVersionOperation> RequestPackageVersionAsync(
        bool appendTimeTicks, int timeout, const std::string& customPackageName);
    std::shared_ptr<Engine::Bundles::UpdatePackageManifestOperation> UpdatePackageManifestAsync(
        const std::string& packageVersion, int timeout, const std::string& customPackageName);
    Engine::Task<std::vector<std::shared_ptr<Engine::Bundles::UpdatePackageManifestOperation>>>
    UpdatePackageManifestsAsync(const std::string& packageVersion, int timeout,
                                const std::vector<std::string>& customPackageNames);
    bool ArePackagesReady(const std::string& packageVersion, const std::vector<std::string>& customPackageNames);

    const PackagePtr& DefaultPackage() const { return _defaultPackage; }
    void SetDefaultPackage(PackagePtr package) { _defaultPackage = std::move(package); }
    const std::map<std::string, PackagePtr>& PackageMap() const { return _packageMap; }
    PackagePtr PackageOf(const std::string& packageName) const;
    // The default package for an empty name; otherwise the package system's
    // package of that name, or FrameworkException when there is none.
    PackagePtr ExistingPackage(const std::string& packageName) const;

    // Host play mode, once per package and device: removes the package's
    // legacy unpack folders from its cache folder; the flag is stored only
    // when all three are gone. Names with a separator or ".." (or empty)
    // are refused: nothing is deleted and the flag stays unset.
    void MigrateLegacyUnpackCache(const std::string& packageName);
    // True when the folder is absent or was deleted; false (the error
    // swallowed) when deleting failed or the folder's status can not be read.
    static bool DeleteDirectoryIfExists(const std::string& directoryPath);

    // The services EncryptionType chooses; none for None.
    std::shared_ptr<Engine::Bundles::IDecryptionServices> CreateDecryptionServices() const;
    std::shared_ptr<Engine::Bundles::IWebDecryptionServices> CreateWebDecryptionServices() const;

    // Installs the factory through which every later bundle download of every
    // package builds its request; an empty one restores plain requests.
    void SetDownloadRequestFactory(Engine::Bundles::DownloadRequestFactory factory);
    // A ready-made factory: a GET of `url` carrying the content host's
    // credentials as "AUTHORIZATION". The header goes only to https hosts or
    // to loopback; for any other URL this throws FrameworkException, which
    // fails that file's download with the reason. The header is never logged.
    Engine::Bundles::DownloadRequest CustomWebRequester(const std::string& url) const;
    // "Basic " and the Base64 of the ISO-8859-1 bytes of "user:password";
    // a character outside ISO-8859-1, and every byte that is not part of a
    // well-formed UTF-8 character, becomes '?'.
    static std::string GetAuthorization(const std::string& userName, const std::string& password);
    // The content host's credentials for CustomWebRequester; no built-in value.
    void SetContentHostCredentials(std::string userName, std::string password);

    // Editor simulation reads the package straight from this content source
    // folder (see Engine/Bundles/Build/PackageDescription.h).
    void SetEditorPackageSource(const std::string& packageName, std::filesystem::path sourceFolder);

private:
    Engine::Task<InitializationOperationPtr> InitPackageRoutine(std::string packageName, PlayMode playMode);
    std::shared_ptr<Engine::Bundles::InitializationOperation> StartInitialize(const PackagePtr& package,
                                                                              const std::string& packageName,
                                                                              PlayMode playMode);

    PlayMode _playMode = PlayMode::OfflinePlayMode;
    EncryptionType _encryptionType = EncryptionType::None;
    std::int64_t _milliseconds = 30;
    bool _autoUnloadBundleWhenUnused = false;
    ::RovuzoVurozarur::LoadResWayWebGL _loadResWayWebGL = ::RovuzoVurozarur::LoadResWayWebGL::Remote;
    std::string _applicableGameVersion;
    std::int32_t _internalResourceVersion = 0;
    std::string _packageVersion;
    std::int32_t _downloadingMaxNum = 0;
    std::int32_t _failedTryAgain = 0;
    PackagePtr _defaultPackage;
    std::map<std::string, PackagePtr> _packageMap;
    DownloaderPtr _downloader;
    std::vector<DownloaderPtr> _downloaders;
    std::map<std::string, std::filesystem::path> _editorPackageSources;
    std::string _contentHostUserName;
    std::string _contentHostPassword;
    // Expires with the session; what its routines check after each wait.
    std::shared_ptr<const bool> _alive = std::make_shared<const bool>(true);
};

}  // namespace RovuzoVurozarur
