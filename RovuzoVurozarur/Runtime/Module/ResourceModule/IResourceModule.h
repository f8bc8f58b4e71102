#pragma once
// IResourceModule: the content module, obtained with
// ModuleSystem::GetModule<IResourceModule>() (ResourceModule, priority 4).
//
// It sets up the content packages of the package system (Engine/Bundles) in
// the build's play mode, moves them to a content version and downloads what
// the device lacks, and loads assets through the asset pool "Asset Pool":
// one package-system handle per cache key, counted per user. Every
// successful load holds one use of its asset and must be matched by exactly
// one UnloadAsset; a load that reports no asset holds nothing.
//
// Settings are pushed once at start by the resource driver component of the
// boot scene, which then calls Initialize; package set-up (InitPackages)
// comes after Initialize, every other package operation after the package's
// set-up has succeeded. Package names: empty means the default package
// (GlobalSetting::DefaultPackageName()).
//
// The operations are listed in their slot order. The typed forms (39, 42,
// 43) are templates over the forms by type.
//
// Main thread only; awaitable operations resume on later frames.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Bundles/AssetHandle.h"
#include "Engine/Bundles/AssetInfo.h"
#include "Engine/Bundles/PackageOperations.h"
#include "Engine/Bundles/ResourceDownloaderOperation.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Type.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Handle.h"
#include "Engine/Tasks/CancellationToken.h"
#include "Engine/Tasks/Task.h"
#include "RovuzoVurozarur/Runtime/Core/UpdateSetting.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/LoadCallbacks.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/ResourceTypes.h"

namespace Engine {
class Transform;
}

namespace RovuzoVurozarur {

class IResourceModule {
public:
    using AssetPtr = std::shared_ptr<Engine::Object>;
    using InitializationOperationPtr = std::shared_ptr<Engine::Bundles::InitializationOperation>;
    using DownloaderPtr = std::shared_ptr<Engine::Bundles::ResourceDownloaderOperation>;
    // The resource driver's request for a forced unload of unused assets;
    // true also asks for a garbage collection after it.
    using ForceUnloadUnusedAssetsAction = std::function<void(bool performGCCollect)>;
    // The completion callback of the fire-and-forget load (42): the asset, or
    // none when the load found none.
    using LoadAssetCompletion = std::function<void(AssetPtr asset)>;

    virtual ~IResourceModule() = default;

    // 0-1: nothing assigns them: empty and 0.
    virtual std::string ApplicableGameVersion() const = 0;
    virtual std::int32_t InternalResourceVersion() const = 0;

    // 2-9: read at each package set-up and downloader creation.
    virtual PlayMode GetPlayMode() const = 0;
    virtual void SetPlayMode(PlayMode playMode) = 0;
    virtual EncryptionType GetEncryptionType() const = 0;
    virtual void SetEncryptionType(EncryptionType encryptionType) = 0;
    virtual std::int32_t DownloadingMaxNum() const = 0;
    virtual void SetDownloadingMaxNum(std::int32_t downloadingMaxNum) = 0;
    virtual std::int32_t FailedTryAgain() const = 0;
    virtual void SetFailedTryAgain(std::int32_t failedTryAgain) = 0;

    // 10: the package system with the module's log sink and time slice, the
    // default package, and the asset pool. Once: a second call fails with
    // "Already exist object pool 'Asset Pool'." (the pool's full name).
    virtual void Initialize() = 0;

    // 11: sets the package up (the default one for an empty name) in the
    // current play mode and yields its
    // initialisation operation, whatever its final status; none when the
    // package was already set up. A set-up in progress is waited for; a
    // failed one is replaced. CustomPlayMode fails the task.
    virtual Engine::Task<InitializationOperationPtr> InitPackage(const std::string& customPackageName) = 0;
    // 12: one after the other, skipping empty and repeated names; the
    // results in visiting order. A failure ends the whole call.
    virtual Engine::Task<std::vector<InitializationOperationPtr>> InitPackages(
        const std::vector<std::string>& customPackageNames) = 0;

    // 13-18
    virtual std::int64_t Milliseconds() const = 0;
    virtual void SetMilliseconds(std::int64_t milliseconds) = 0;
    virtual bool AutoUnloadBundleWhenUnused() const = 0;
    virtual void SetAutoUnloadBundleWhenUnused(bool autoUnload) = 0;
    virtual ::RovuzoVurozarur::LoadResWayWebGL GetLoadResWayWebGL() const = 0;
    virtual void SetLoadResWayWebGL(::RovuzoVurozarur::LoadResWayWebGL loadResWayWebGL) = 0;

    // 19-26: straight through to the asset pool (after Initialize).
    virtual float AssetAutoReleaseInterval() const = 0;
    virtual void SetAssetAutoReleaseInterval(float seconds) = 0;
    virtual std::int32_t AssetCapacity() const = 0;
    virtual void SetAssetCapacity(std::int32_t capacity) = 0;
    virtual float AssetExpireTime() const = 0;
    virtual void SetAssetExpireTime(float seconds) = 0;
    virtual std::int32_t AssetPriority() const = 0;
    virtual void SetAssetPriority(std::int32_t priority) = 0;

    // 27: gives one use of the asset back; the pool's checks apply ("Target
    // is invalid.", "Can not find target in object pool ...", "Object '{0}'
    // spawn count is less than 0.").
    virtual void UnloadAsset(const AssetPtr& asset) = 0;
    // 28: releases every unused pool object now, then starts each set-up
    // package's unload of unused bundles.
    virtual void UnloadUnusedAssets() = 0;
    // 29: starts each set-up package's unload of all assets; the pool stays.
    virtual void ForceUnloadAllAssets() = 0;
    // 30: hands the request to the driver's action, when one is set.
    virtual void ForceUnloadUnusedAssets(bool performGCCollect) = 0;

    // 31-36: queries; see AssetLoader.Queries.cpp for the answers.
    virtual HasAssetResult HasAsset(const std::string& location, const std::string& packageName = {}) = 0;
    virtual HasAssetResult CheckTagNeedDownload(const std::string& tag) = 0;
    virtual bool CheckLocationValid(const std::string& location, const std::string& packageName = {}) = 0;
    virtual std::vector<Engine::Bundles::AssetInfo> GetAssetInfos(const std::string& tag,
                                                                  const std::string& packageName = {}) = 0;
    virtual std::vector<Engine::Bundles::AssetInfo> GetAssetInfos(const std::vector<std::string>& tags,
                                                                  const std::string& packageName = {}) = 0;
    virtual Engine::Bundles::AssetInfo GetAssetInfo(const std::string& location,
                                                    const std::string& packageName = {}) = 0;

    // 37: the callback-record load, the asset type taken from the asset info.
    // `priority` is accepted and not used.
    virtual void LoadAssetAsync(const std::string& location, int priority, const LoadAssetCallbacks& loadAssetCallbacks,
                                std::any userData, const std::string& packageName = {}) = 0;
    // 38
    virtual void LoadAssetAsync(const std::string& location, const Engine::Type& assetType, int priority,
                                const LoadAssetCallbacks& loadAssetCallbacks, std::any userData,
                                const std::string& packageName = {}) = 0;
    // 39: the asset when it is a T; otherwise none, and the use is given back.
    template <class T>
    std::shared_ptr<T> LoadAsset(const std::string& location, const std::string& packageName = {}) {
        return Typed<T>(LoadAsset(location, Engine::TypeOf<T>(), packageName));
    }
    // 40: synchronous.
    virtual AssetPtr LoadAsset(const std::string& location, const Engine::Type& assetType,
                               const std::string& packageName = {}) = 0;
    // 41: a new instance of the template asset under `parent`; its
    // AssetsReference gives the template back when it is destroyed.
    virtual Engine::Handle<Engine::GameObject> LoadInstance(const std::string& location,
                                                            Engine::Transform* parent = nullptr,
                                                            const std::string& packageName = {}) = 0;
    // 42: fire-and-forget; the callback gets the asset as a T or none.
    template <class T>
    void LoadAsset(const std::string& location, std::function<void(std::shared_ptr<T>)> callback,
                   const std::string& packageName = {}) {
        LoadAsset(location, Engine::TypeOf<T>(),
                  LoadAssetCompletion([this, callback = std::move(callback)](AssetPtr asset) {
                      std::shared_ptr<T> typed = Typed<T>(std::move(asset));
                      if (callback) callback(std::move(typed));
                  }),
                  packageName);
    }
    virtual void LoadAsset(const std::string& location, const Engine::Type& assetType, LoadAssetCompletion callback,
                           const std::string& packageName = {}) = 0;
    // 43: as 44 for T; none, with the use given back, when it is not a T.
    template <class T>
    Engine::Task<std::shared_ptr<T>> LoadAssetAsync(const std::string& location,
                                                    Engine::CancellationToken cancellationToken = {},
                                                    const std::string& packageName = {}) {
        AssetPtr asset =
            co_await LoadAssetAsync(location, Engine::TypeOf<T>(), std::move(cancellationToken), packageName);
        co_return Typed<T>(std::move(asset));
    }
    // 44: the asset, or none (unknown location, cancelled, or no asset).
    virtual Engine::Task<AssetPtr> LoadAssetAsync(const std::string& location, const Engine::Type& assetType,
                                                  Engine::CancellationToken cancellationToken = {},
                                                  const std::string& packageName = {}) = 0;
    // 45
    virtual Engine::Task<Engine::Handle<Engine::GameObject>> LoadInstanceAsync(
        const std::string& location, Engine::Transform* parent = nullptr,
        Engine::CancellationToken cancellationToken = {}, const std::string& packageName = {}) = 0;
    // 46-49: raw handles: no pool, no cache key, no de-duplication; the
    // caller owns the handle and disposes it.
    virtual std::shared_ptr<Engine::Bundles::AssetHandle> LoadAssetSyncHandle(const std::string& location,
                                                                              const std::string& packageName = {}) = 0;
    virtual std::shared_ptr<Engine::Bundles::AssetHandle> LoadAssetSyncHandle(const std::string& location,
                                                                              const Engine::Type& assetType,
                                                                              const std::string& packageName = {}) = 0;
    virtual std::shared_ptr<Engine::Bundles::AssetHandle> LoadAssetAsyncHandle(const std::string& location,
                                                                               const std::string& packageName = {}) = 0;
    virtual std::shared_ptr<Engine::Bundles::AssetHandle> LoadAssetAsyncHandle(const std::string& location,
                                                                               const Engine::Type& assetType,
                                                                               const std::string& packageName = {}) = 0;

    // 50-51
    virtual std::shared_ptr<Engine::Bundles::ClearCacheFilesOperation> ClearCacheFilesAsync(
        Engine::Bundles::ClearCacheMode clearMode = Engine::Bundles::ClearCacheMode::ClearUnusedBundleFiles,
        const std::string& customPackageName = {}) = 0;
    virtual void ClearAllBundleFiles(const std::string& customPackageName = {}) = 0;

    // 52-61: the downloaders of the last CreateResourceDownloaders and their
    // sums; DownloadProgress is bytes done over bytes, else files done over
    // files, else 0, within [0, 1].
    virtual DownloaderPtr Downloader() const = 0;
    virtual void SetDownloader(DownloaderPtr downloader) = 0;
    virtual const std::vector<DownloaderPtr>& Downloaders() const = 0;
    virtual std::int64_t TotalDownloadBytes() const = 0;
    virtual std::int64_t CurrentDownloadBytes() const = 0;
    virtual std::int32_t TotalDownloadCount() const = 0;
    virtual std::int32_t CurrentDownloadCount() const = 0;
    virtual float DownloadProgress() const = 0;
    virtual DownloaderPtr CreateResourceDownloader(const std::string& customPackageName = {}) = 0;
    virtual const std::vector<DownloaderPtr>& CreateResourceDownloaders(
        const std::vector<std::string>& customPackageNames) = 0;

    // 62-68
    virtual void SetPackageVersion(std::string packageVersion) = 0;
    virtual const std::string& PackageVersion() const = 0;
    virtual std::string GetPackageVersion(const std::string& customPackageName = {}) = 0;
    virtual std::shared_ptr<Engine::Bundles::RequestPackageVersionOperation> RequestPackageVersionAsync(
        bool appendTimeTicks = false, int timeout = 60, const std::string& customPackageName = {}) = 0;
    virtual std::shared_ptr<Engine::Bundles::UpdatePackageManifestOperation> UpdatePackageManifestAsync(
        const std::string& packageVersion, int timeout = 60, const std::string& customPackageName = {}) = 0;
    virtual Engine::Task<std::vector<std::shared_ptr<Engine::Bundles::UpdatePackageManifestOperation>>>
    UpdatePackageManifestsAsync(const std::string& packageVersion, int timeout,
                                const std::vector<std::string>& customPackageNames) = 0;
    Engine::Task<std::vector<std::shared_ptr<Engine::Bundles::UpdatePackageManifestOperation>>>
    UpdatePackageManifestsAsync(const std::string& packageVersion, const std::vector<std::string>& customPackageNames) {
        return UpdatePackageManifestsAsync(packageVersion, 60, customPackageNames);
    }
    virtual bool ArePackagesReady(const std::string& packageVersion,
                                  const std::vector<std::string>& customPackageNames) = 0;

    // 69: calls the installed action with true; nothing when none is installed.
    virtual void OnLowMemory() = 0;
    // 70: replaces the action; an empty one uninstalls it.
    virtual void SetForceUnloadUnusedAssetsAction(ForceUnloadUnusedAssetsAction action) = 0;

private:
    // A non-T asset's use goes back to the pool.
    template <class T>
    std::shared_ptr<T> Typed(AssetPtr asset) {
        if (!asset) return nullptr;
        std::shared_ptr<T> typed = std::dynamic_pointer_cast<T>(asset);
        if (!typed) UnloadAsset(asset);
        return typed;
    }
};

}  // namespace RovuzoVurozarur
