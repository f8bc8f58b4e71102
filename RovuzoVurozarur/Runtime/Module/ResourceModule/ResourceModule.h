#pragma once
// ResourceModule: the implementation of IResourceModule (see there). Priority
// 4 places it between the object pools and the state machines in the module
// list and so in shut-down; it has no per-frame update and releases nothing
// at shut-down.
//
// Its work is split by concern: settings, Initialize and unloading here
// (ResourceModule.cpp), package set-up in ResourceModule.Packages.cpp,
// versions, manifests and downloaders in ResourceModule.Versions.cpp, asset
// queries in ResourceModule.Queries.cpp and the loads in
// ResourceModule.Loading.cpp.
//
// The package system can finish or fail a load after the module is gone (the
// modules shut down, the package system destroyed later): every routine of
// the module checks after each wait that the module is still there, and once
// it is not, ends without touching it, calling no callback and yielding
// none; the load's handle goes with the routine.
//
// Main thread only.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Engine/Bundles/Package.h"
#include "Engine/Bundles/Services/DecryptionServices.h"
#include "Engine/Bundles/Services/DownloadRequest.h"
#include "Engine/Bundles/Services/WebDecryptionServices.h"
#include "RovuzoVurozarur/Runtime/Core/Module.h"
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/IObjectPool.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/AssetObject.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/IResourceModule.h"

namespace RovuzoVurozarur {

class IObjectPoolModule;

class ResourceModule final : public Module, public IResourceModule {
public:
    using PackagePtr = std::shared_ptr<Engine::Bundles::Package>;

    // Prefix of the preference that marks a package's legacy unpack cache as
    // migrated: the package system's short name in capitals, then this.
    static const std::string UnpackCacheMigrationKeyPrefix;
    // The tag of the bundles a downloader fetches.
    static constexpr const char* DownloadTag = "BuildIn";

    int Priority() const override { return 4; }
    void OnInit() override {}
    void Shutdown() override {}

    std::string ApplicableGameVersion() const override { return _applicableGameVersion; }
    std::int32_t InternalResourceVersion() const override { return _internalResourceVersion; }
    PlayMode GetPlayMode() const override { return _playMode; }
    void SetPlayMode(PlayMode playMode) override { _playMode = playMode; }
    EncryptionType GetEncryptionType() const override { return _encryptionType; }
    void SetEncryptionType(EncryptionType encryptionType) override { _encryptionType = encryptionType; }
    std::int32_t DownloadingMaxNum() const override { return _downloadingMaxNum; }
    void SetDownloadingMaxNum(std::int32_t downloadingMaxNum) override { _downloadingMaxNum = downloadingMaxNum; }
    std::int32_t FailedTryAgain() const override { return _failedTryAgain; }
    void SetFailedTryAgain(std::int32_t failedTryAgain) override { _failedTryAgain = failedTryAgain; }

    void Initialize() override;
    Engine::Task<InitializationOperationPtr> InitPackage(const std::string& customPackageName) override;
    Engine::Task<std::vector<InitializationOperationPtr>> InitPackages(
        const std::vector<std::string>& customPackageNames) override;

    std::int64_t Milliseconds() const override { return _milliseconds; }
    void SetMilliseconds(std::int64_t milliseconds) override { _milliseconds = milliseconds; }
    bool AutoUnloadBundleWhenUnused() const override { return _autoUnloadBundleWhenUnused; }
    void SetAutoUnloadBundleWhenUnused(bool autoUnload) override { _autoUnloadBundleWhenUnused = autoUnload; }
    ::RovuzoVurozarur::LoadResWayWebGL GetLoadResWayWebGL() const override { return _loadResWayWebGL; }
    void SetLoadResWayWebGL(::RovuzoVurozarur::LoadResWayWebGL way) override { _loadResWayWebGL = way; }

    float AssetAutoReleaseInterval() const override;
    void SetAssetAutoReleaseInterval(float seconds) override;
    std::int32_t AssetCapacity() const override;
    void SetAssetCapacity(std::int32_t capacity) override;
    float AssetExpireTime() const override;
    void SetAssetExpireTime(float seconds) override;
    std::int32_t AssetPriority() const override;
    void SetAssetPriority(std::int32_t priority) override;

    void UnloadAsset(const AssetPtr& asset) override;
    void UnloadUnusedAssets() override;
    void ForceUnloadAllAssets() override;
    void ForceUnloadUnusedAssets(bool performGCCollect) override;

    HasAssetResult HasAsset(const std::string& location, const std::string& packageName = {}) override;
    HasAssetResult CheckTagNeedDownload(const std::string& tag) override;
    bool CheckLocationValid(const std::string& location, const std::string& packageName = {}) override;
    std::vector<Engine::Bundles::AssetInfo> GetAssetInfos(const std::string& tag,
                                                          const std::string& packageName = {}) override;
    std::vector<Engine::Bundles::AssetInfo> GetAssetInfos(const std::vector<std::string>& tags,
                                                          const std::string& packageName = {}) override;
    Engine::Bundles::AssetInfo GetAssetInfo(const std::string& location, const std::string& packageName = {}) override;

    using IResourceModule::LoadAsset;
    using IResourceModule::LoadAssetAsync;
    void LoadAssetAsync(const std::string& location, int priority, const LoadAssetCallbacks& loadAssetCallbacks,
                        std::any userData, const std::string& packageName = {}) override;
    void LoadAssetAsync(const std::string& location, const Engine::Type& assetType, int priority,
                        const LoadAssetCallbacks& loadAssetCallbacks, std::any userData,
                        const std::string& packageName = {}) override;
    AssetPtr LoadAsset(const std::string& location, const Engine::Type& assetType,
                       const std::string& packageName = {}) override;
    Engine::Handle<Engine::GameObject> LoadInstance(const std::string& location, Engine::Transform* parent = nullptr,
                                                    const std::string& packageName = {}) override;
    void LoadAsset(const std::string& location, const Engine::Type& assetType, LoadAssetCompletion callback,
                   const std::string& packageName = {}) override;
    Engine::Task<AssetPtr> LoadAssetAsync(const std::string& location, const Engine::Type& assetType,
                                          Engine::CancellationToken cancellationToken = {},
                                          const std::string& packageName = {}) override;
    Engine::Task<Engine::Handle<Engine::GameObject>> LoadInstanceAsync(const std::string& location,
                                                                       Engine::Transform* parent = nullptr,
                                                                       Engine::CancellationToken cancellationToken = {},
                                                                       const std::string& packageName = {}) override;
    std::shared_ptr<Engine::Bundles::AssetHandle> LoadAssetSyncHandle(const std::string& location,
                                                                      const std::string& packageName = {}) override;
    std::shared_ptr<Engine::Bundles::AssetHandle> LoadAssetSyncHandle(const std::string& location,
                                                                      const Engine::Type& assetType,
                                                                      const std::string& packageName = {}) override;
    std::shared_ptr<Engine::Bundles::AssetHandle> LoadAssetAsyncHandle(const std::string& location,
                                                                       const std::string& packageName = {}) override;
    std::shared_ptr<Engine::Bundles::AssetHandle> LoadAssetAsyncHandle(const std::string& location,
                                                                       const Engine::Type& assetType,
                                                                       const std::string& packageName = {}) override;

    std::shared_ptr<Engine::Bundles::ClearCacheFilesOperation> ClearCacheFilesAsync(
        Engine::Bundles::ClearCacheMode clearMode = Engine::Bundles::ClearCacheMode::ClearUnusedBundleFiles,
        const std::string& customPackageName = {}) override;
    void ClearAllBundleFiles(const std::string& customPackageName = {}) override;

    DownloaderPtr Downloader() const override { return _downloader; }
    void SetDownloader(DownloaderPtr downloader) override { _downloader = std::move(downloader); }
    const std::vector<DownloaderPtr>& Downloaders() const override { return _downloaders; }
    std::int64_t TotalDownloadBytes() const override;
    std::int64_t CurrentDownloadBytes() const override;
    std::int32_t TotalDownloadCount() const override;
    std::int32_t CurrentDownloadCount() const override;
    float DownloadProgress() const override;
    DownloaderPtr CreateResourceDownloader(const std::string& customPackageName = {}) override;
    const std::vector<DownloaderPtr>& CreateResourceDownloaders(
        const std::vector<std::string>& customPackageNames) override;

    void SetPackageVersion(std::string packageVersion) override { _packageVersion = std::move(packageVersion); }
    const std::string& PackageVersion() const override { return _packageVersion; }
    std::string GetPackageVersion(const std::string& customPackageName = {}) override;
    std::shared_ptr<Engine::Bundles::RequestPackageVersionOperation> RequestPackageVersionAsync(
        bool appendTimeTicks = false, int timeout = 60, const std::string& customPackageName = {}) override;
    std::shared_ptr<Engine::Bundles::UpdatePackageManifestOperation> UpdatePackageManifestAsync(
        const std::string& packageVersion, int timeout = 60, const std::string& customPackageName = {}) override;
    using IResourceModule::UpdatePackageManifestsAsync;
    Engine::Task<std::vector<std::shared_ptr<Engine::Bundles::UpdatePackageManifestOperation>>>
    UpdatePackageManifestsAsync(const std::string& packageVersion, int timeout,
                                const std::vector<std::string>& customPackageNames) override;
    bool ArePackagesReady(const std::string& packageVersion,
                          const std::vector<std::string>& customPackageNames) override;

    void OnLowMemory() override;
    void SetForceUnloadUnusedAssetsAction(ForceUnloadUnusedAssetsAction action) override;

    // Outside the interface.
    const PackagePtr& DefaultPackage() const { return _defaultPackage; }
    void SetDefaultPackage(PackagePtr package) { _defaultPackage = std::move(package); }
    const std::map<std::string, PackagePtr>& PackageMap() const { return _packageMap; }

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

    // The asset pool "Asset Pool" in that module; a null module throws
    // FrameworkException "Object pool manager is invalid.".
    void SetObjectPoolModule(IObjectPoolModule* objectPoolModule);
    // The asset pool; null before Initialize. For diagnostics and tests.
    IObjectPool<AssetObject>* AssetPool() const { return _assetPool; }

    bool IsNeedDownloadFromRemote(const std::string& location, const std::string& packageName = {});
    bool IsNeedDownloadFromRemote(const Engine::Bundles::AssetInfo& assetInfo, const std::string& packageName = {});
    // The location in the default package (named or not); otherwise
    // package name, "/" and the location.
    static std::string GetCacheKey(const std::string& location, const std::string& packageName = {});
    // Waits, a frame at a time, while a load of the key is in flight.
    Engine::Task<void> TryWaitingLoading(std::string key);
    // Calls the update callback once per frame while the handle loads.
    Engine::Task<void> InvokeProgress(std::string location, std::shared_ptr<Engine::Bundles::AssetHandle> assetHandle,
                                      LoadAssetUpdateCallback loadAssetUpdateCallback, std::any userData);
    std::shared_ptr<Engine::Bundles::AssetHandle> GetHandleSync(const std::string& location,
                                                                const Engine::Type& assetType,
                                                                const std::string& packageName = {});
    std::shared_ptr<Engine::Bundles::AssetHandle> GetHandleAsync(const std::string& location,
                                                                 const Engine::Type& assetType,
                                                                 const std::string& packageName = {});

private:
    PackagePtr PackageOf(const std::string& packageName) const;
    // The default package for an empty name; otherwise the package system's
    // package of that name, or FrameworkException when there is none.
    PackagePtr ExistingPackage(const std::string& packageName) const;
    Engine::Task<InitializationOperationPtr> InitPackageRoutine(std::string packageName, PlayMode playMode);
    std::shared_ptr<Engine::Bundles::InitializationOperation> StartInitialize(const PackagePtr& package,
                                                                              const std::string& packageName,
                                                                              PlayMode playMode);
    // One use of the key's asset: the pooled object spawned when the key has
    // one (a handle other than its own is disposed), else a new object
    // registered as spawned with the handle. None, with the handle disposed
    // and nothing registered, when the load ended without an asset.
    AssetPtr Register(const std::string& key, const std::shared_ptr<Engine::Bundles::AssetHandle>& handle);
    // The key's pooled asset spawned once more; none when the pool has none.
    AssetPtr SpawnPooled(const std::string& key);
    // A synchronous load of a key that is loading asynchronously finishes
    // that load now and takes its use from it, so the key keeps one handle
    // and one registration. None when no load of the key is in flight.
    AssetPtr JoinLoading(const std::string& key);
    void BeginLoading(const std::string& key, std::shared_ptr<Engine::Bundles::AssetHandle> handle);
    // The key leaves the loads in flight; its handle is disposed unless
    // `keepHandle` or a joining synchronous load registered it.
    void EndLoading(const std::string& key, bool keepHandle);
    Engine::Task<AssetPtr> LoadAssetRoutine(std::string location, const Engine::Type* assetType,
                                            Engine::CancellationToken cancellationToken, std::string packageName);
    Engine::Task<Engine::Handle<Engine::GameObject>> LoadInstanceRoutine(std::string location,
                                                                         Engine::Handle<Engine::Transform> parent,
                                                                         Engine::CancellationToken cancellationToken,
                                                                         std::string packageName);
    Engine::Handle<Engine::GameObject> Instantiate(const AssetPtr& asset, Engine::Transform* parent);
    Engine::Task<void> LoadWithCallbacks(std::string location, const Engine::Type* assetType,
                                         LoadAssetCallbacks callbacks, std::any userData, std::string packageName);
    Engine::Task<void> LoadWithCompletion(std::string location, const Engine::Type* assetType,
                                          LoadAssetCompletion callback, std::string packageName);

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
    // Never cleared: an info read before a manifest update stays cached.
    std::unordered_map<std::string, Engine::Bundles::AssetInfo> _assetInfoMap;
    // The cache keys of loads in flight, each with its handle so that a
    // synchronous load can join it.
    struct Loading {
        std::shared_ptr<Engine::Bundles::AssetHandle> handle;
        bool registered = false;  // a synchronous load registered the handle meanwhile
    };
    std::map<std::string, Loading> _assetLoadingList;
    DownloaderPtr _downloader;
    std::vector<DownloaderPtr> _downloaders;
    ForceUnloadUnusedAssetsAction _forceUnloadUnusedAssetsAction;
    IObjectPool<AssetObject>* _assetPool = nullptr;
    std::map<std::string, std::filesystem::path> _editorPackageSources;
    std::string _contentHostUserName;
    std::string _contentHostPassword;
    // Expires with the module; what its routines check after each wait.
    std::shared_ptr<const bool> _alive = std::make_shared<const bool>(true);
};

}  // namespace RovuzoVurozarur
