#pragma once
// AssetLoader: the resource module's asset side. It loads assets from the
// packages of a PackageSession through the asset pool "Asset Pool", one
// handle per cache key, and answers the asset queries (AssetLoader.cpp: the
// pool, the loads in flight, every load form, template instances and raw
// handles; AssetLoader.Queries.cpp: cache keys and asset queries).
//
// ResourceModule owns one and serves these through IResourceModule (see
// there for each operation's contract); the pooled wrappers and template
// instances name that module as theirs.
//
// The package system can finish or fail a load after the module is gone (the
// modules shut down, the package system destroyed later): every routine
// checks after each wait that the loader is still there, and once it is not,
// ends without touching it, calling no callback and yielding none; the
// load's handle goes with the routine.
//
// Main thread only.
#include <any>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/IObjectPool.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/AssetObject.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/IResourceModule.h"

namespace RovuzoVurozarur {

class IObjectPoolModule;
class PackageSession;

class AssetLoader {
public:
    using AssetPtr = IResourceModule::AssetPtr;

    // `module` is the module the pooled assets belong to; `packages` the
    // session whose packages the loads read. Both outlive the loader.
    AssetLoader(IResourceModule& module, PackageSession& packages) : _module(module), _packages(packages) {}

    // The asset pool "Asset Pool" in that module; a null module throws
    // FrameworkException "Object pool manager is invalid.".
    void SetObjectPoolModule(IObjectPoolModule* objectPoolModule);
    // The asset pool; null before Initialize. For diagnostics and tests.
    IObjectPool<AssetObject>* AssetPool() const { return _assetPool; }

    // The pool's settings; FrameworkException before the pool exists.
    float AssetAutoReleaseInterval() const;
    void SetAssetAutoReleaseInterval(float seconds);
    std::int32_t AssetCapacity() const;
    void SetAssetCapacity(std::int32_t capacity);
    float AssetExpireTime() const;
    void SetAssetExpireTime(float seconds);
    std::int32_t AssetPriority() const;
    void SetAssetPriority(std::int32_t priority);

    void UnloadAsset(const AssetPtr& asset);
    // Releases every unused object of the pool at once.
    void UnloadUnusedAssets();

    HasAssetResult HasAsset(const std::string& location, const std::string& packageName);
    HasAssetResult CheckTagNeedDownload(const std::string& tag);
    bool CheckLocationValid(const std::string& location, const std::string& packageName);
    std::vector<Engine::Bundles::AssetInfo> GetAssetInfos(const std::string& tag, const std::string& packageName = {});
    std::vector<Engine::Bundles::AssetInfo> GetAssetInfos(const std::vector<std::string>& tags,
                                                          const std::string& packageName);
    Engine::Bundles::AssetInfo GetAssetInfo(const std::string& location, const std::string& packageName);
    bool IsNeedDownloadFromRemote(const std::string& location, const std::string& packageName = {});
    bool IsNeedDownloadFromRemote(const Engine::Bundles::AssetInfo& assetInfo, const std::string& packageName = {});
    // The location in the default package (named or not); otherwise
    // package name, "/" and the location.
    static std::string GetCacheKey(const std::string& location, const std::string& packageName = {});

    void LoadAssetAsync(const std::string& location, int priority, const LoadAssetCallbacks& loadAssetCallbacks,
                        std::any userData, const std::string& packageName);
    void LoadAssetAsync(const std::string& location, const Engine::Type& assetType, int priority,
                        const LoadAssetCallbacks& loadAssetCallbacks, std::any userData,
                        const std::string& packageName);
    AssetPtr LoadAsset(const std::string& location, const Engine::Type& assetType, const std::string& packageName);
    Engine::Handle<Engine::GameObject> LoadInstance(const std::string& location, Engine::Transform* parent,
                                                    const std::string& packageName);
    void LoadAsset(const std::string& location, const Engine::Type& assetType,
                   IResourceModule::LoadAssetCompletion callback, const std::string& packageName);
    Engine::Task<AssetPtr> LoadAssetAsync(const std::string& location, const Engine::Type& assetType,
                                          Engine::CancellationToken cancellationToken, const std::string& packageName);
    Engine::Task<Engine::Handle<Engine::GameObject>> LoadInstanceAsync(const std::string& location,
                                                                       Engine::Transform* parent,
                                                                       Engine::CancellationToken cancellationToken,
                                                                       const std::string& packageName);
    std::shared_ptr<Engine::Bundles::AssetHandle> LoadAssetSyncHandle(const std::string& location,
                                                                      const std::string& packageName);
    std::shared_ptr<Engine::Bundles::AssetHandle> LoadAssetSyncHandle(const std::string& location,
                                                                      const Engine::Type& assetType,
                                                                      const std::string& packageName);
    std::shared_ptr<Engine::Bundles::AssetHandle> LoadAssetAsyncHandle(const std::string& location,
                                                                       const std::string& packageName);
    std::shared_ptr<Engine::Bundles::AssetHandle> LoadAssetAsyncHandle(const std::string& location,
                                                                       const Engine::Type& assetType,
                                                                       const std::string& packageName);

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
                                          IResourceModule::LoadAssetCompletion callback, std::string packageName);

    IResourceModule& _module;
    PackageSession& _packages;
    // Never cleared: an info read before a manifest update stays cached.
    std::unordered_map<std::string, Engine::Bundles::AssetInfo> _assetInfoMap;
    // The cache keys of loads in flight, each with its handle so that a
    // synchronous load can join it.
    struct Loading {
        std::shared_ptr<Engine::Bundles::AssetHandle> handle;
        bool registered = false;  // a synchronous load registered the handle meanwhile
    };
    std::map<std::string, Loading> _assetLoadingList;
    IObjectPool<AssetObject>* _assetPool = nullptr;
    // Expires with the loader; what its routines check after each wait.
    std::shared_ptr<const bool> _alive = std::make_shared<const bool>(true);
};

}  // namespace RovuzoVurozarur
