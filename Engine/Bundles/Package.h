#pragma once
// A content package: a named set of assets in bundles, set up once in a play
// mode, moved to a version by loading that version's signed manifest, and
// read through asset, sub-asset and scene handles. Packages are created and
// found through BundleSystem. Main thread only.
//
// Locations are asset addresses, or asset paths as in the content source.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Bundles/AssetHandle.h"
#include "Engine/Bundles/AssetInfo.h"
#include "Engine/Bundles/InitializeParameters.h"
#include "Engine/Bundles/PackageManifest.h"
#include "Engine/Bundles/PackageOperations.h"
#include "Engine/Bundles/PlayMode.h"
#include "Engine/Bundles/ResourceDownloaderOperation.h"
#include "Engine/Bundles/SceneHandle.h"
#include "Engine/Bundles/SubAssetsHandle.h"

namespace Engine::Bundles {

class FileSystem;
class CacheFileSystem;
class AssetProvider;
class BundleLoader;

class Package : public std::enable_shared_from_this<Package> {
public:
    explicit Package(std::string name);
    ~Package();
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    const std::string& PackageName() const { return _name; }
    OperationStatus InitializeStatus() const { return _initializeStatus; }
    const std::string& InitializeError() const { return _initializeError; }
    // Set up and holding an active manifest.
    bool PackageValid() const { return _initializeStatus == OperationStatus::Succeeded && _manifest.has_value(); }
    std::optional<PlayMode> Mode() const { return _mode; }

    // Set-up. A package that is set up or being set up refuses another set-up
    // (the operation fails); one whose set-up failed may be set up again.
    std::shared_ptr<InitializationOperation> InitializeAsync(const EditorSimulateModeParameters& parameters);
    std::shared_ptr<InitializationOperation> InitializeAsync(const OfflinePlayModeParameters& parameters);
    std::shared_ptr<InitializationOperation> InitializeAsync(const HostPlayModeParameters& parameters);
    std::shared_ptr<InitializationOperation> InitializeAsync(const WebPlayModeParameters& parameters);

    // The active manifest's version; empty before the first manifest update.
    std::string GetPackageVersion() const;
    // The version the package's sources offer: "Simulate" in the editor
    // simulation, the built-in version offline, the content host's otherwise:
    // its "<package>.version" file from the main address, then the fallback
    // one, each request within the time-out. The ticks of the clock, as the
    // query, keep caches on the way from answering an old version.
    std::shared_ptr<RequestPackageVersionOperation> RequestPackageVersionAsync(bool appendTimeTicks = true,
                                                                               int timeoutSeconds = 60);
    // Loads and activates the verified manifest of that version: the device's
    // copy when it holds one, else the manifest and its signature from the
    // content host, verified, then kept in the cache. A cached copy that fails
    // verification is dropped and fetched again.
    std::shared_ptr<UpdatePackageManifestOperation> UpdatePackageManifestAsync(const std::string& packageVersion,
                                                                               int timeoutSeconds = 60);
    // Clearing leaves the files being downloaded in place.
    std::shared_ptr<ClearCacheFilesOperation> ClearCacheFilesAsync(ClearCacheMode mode);

    // Downloaders of the active manifest's bundles that must come from the
    // content host and are not in the cache yet: those carrying the tag (any
    // of the tags), or all of them. Created idle; see ResourceDownloaderOperation.
    // The web play mode fetches its bundles as they load, so its downloaders
    // have nothing to fetch.
    std::shared_ptr<ResourceDownloaderOperation> CreateResourceDownloader(const std::string& tag,
                                                                          int downloadingMaxNumber, int failedTryAgain);
    std::shared_ptr<ResourceDownloaderOperation> CreateResourceDownloader(const std::vector<std::string>& tags,
                                                                          int downloadingMaxNumber, int failedTryAgain);
    std::shared_ptr<ResourceDownloaderOperation> CreateResourceDownloader(int downloadingMaxNumber, int failedTryAgain);
    // Drops assets no handle uses and bundles no asset uses.
    std::shared_ptr<UnloadAssetsOperation> UnloadUnusedAssetsAsync(int loopCount = 10);
    // Drops every asset and bundle; live handles turn invalid.
    std::shared_ptr<UnloadAssetsOperation> UnloadAllAssetsAsync();

    bool CheckLocationValid(const std::string& location) const;
    AssetInfo GetAssetInfo(const std::string& location) const;
    std::vector<AssetInfo> GetAssetInfos(const std::string& tag) const;
    std::vector<AssetInfo> GetAssetInfos(const std::vector<std::string>& tags) const;
    bool IsNeedDownloadFromRemote(const std::string& location) const;
    bool IsNeedDownloadFromRemote(const AssetInfo& assetInfo) const;

    // Loads. A synchronous load is done when it returns; an asynchronous one
    // advances on later frames, higher priority first. `type` is the engine
    // type wanted (Object for any); a stored asset of another type fails.
    std::shared_ptr<AssetHandle> LoadAssetSync(const std::string& location, const Type& type = TypeOf<Object>());
    std::shared_ptr<AssetHandle> LoadAssetAsync(const std::string& location, const Type& type = TypeOf<Object>(),
                                                unsigned priority = 0);
    std::shared_ptr<SubAssetsHandle> LoadSubAssetsSync(const std::string& location,
                                                       const Type& type = TypeOf<Object>());
    std::shared_ptr<SubAssetsHandle> LoadSubAssetsAsync(const std::string& location,
                                                        const Type& type = TypeOf<Object>(), unsigned priority = 0);
    std::shared_ptr<SceneHandle> LoadSceneSync(const std::string& location, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<SceneHandle> LoadSceneAsync(const std::string& location, LoadSceneMode mode = LoadSceneMode::Single,
                                                bool suspendLoad = false, unsigned priority = 100);
    template <class T>
    std::shared_ptr<AssetHandle> LoadAssetSync(const std::string& location) {
        return LoadAssetSync(location, TypeOf<T>());
    }
    template <class T>
    std::shared_ptr<AssetHandle> LoadAssetAsync(const std::string& location, unsigned priority = 0) {
        return LoadAssetAsync(location, TypeOf<T>(), priority);
    }

    // Loaded state, for diagnostics and tests.
    std::size_t LoadedAssetCount() const { return _providers.size(); }
    std::size_t LoadedBundleCount() const;

private:
    template <class Operation>
    static std::shared_ptr<Operation> Run(std::function<void()> work);
    std::shared_ptr<InitializationOperation> StartInitialize(PlayMode mode, const InitializeParameters& common,
                                                             std::vector<std::shared_ptr<FileSystem>> fileSystems);
    std::shared_ptr<AssetProvider> Provide(const std::string& location, const Type& type, const std::string& kind,
                                           bool async, unsigned priority, std::string& error);
    std::shared_ptr<FileSystem> OwnerOf(const ManifestBundle& bundle) const;
    std::shared_ptr<ResourceDownloaderOperation> CreateDownloader(
        const std::function<bool(const ManifestBundle&)>& wanted, int downloadingMaxNumber, int failedTryAgain);
    IRemoteServices* Remote() const;
    CacheFileSystem* Cache() const;
    // The version a file system holds by itself; throws when none does.
    std::string LocalVersion() const;
    std::optional<PackageManifest> FindLocalManifest(const std::string& version);
    std::shared_ptr<SceneHandle> TrackScene(std::shared_ptr<SceneHandle> handle);
    void DropUnused();
    void DropAll();
    template <class Handle, class... Extra>
    std::shared_ptr<Handle> MakeHandle(const std::string& location, const Type& type, const char* kind, bool async,
                                       unsigned priority, Extra... extra);

    std::string _name;
    OperationStatus _initializeStatus = OperationStatus::None;
    std::string _initializeError;
    std::optional<PlayMode> _mode;
    bool _autoUnloadBundles = false;
    std::vector<std::shared_ptr<FileSystem>> _fileSystems;
    std::optional<PackageManifest> _manifest;
    std::map<std::string, std::shared_ptr<BundleLoader>> _bundles;
    std::map<std::string, std::shared_ptr<AssetProvider>> _providers;
    std::vector<std::weak_ptr<SceneHandle>> _scenes;
};

}  // namespace Engine::Bundles
