/*
 * Turns each interface call into a call on one of two members held by value, so their life is the
 * module's own. Package settings go in before Initialize and asset-pool settings after it, since
 * Initialize makes the pool; the driver's Start keeps this order. Strings, callbacks, tokens and
 * user data taken by value are moved on to the half, and its results are returned unchanged.
 * Forced unloads are the exception to the forwarding: they leave through an action that the driver
 * installs and come back later as a call to UnloadUnusedAssets.
 */
#pragma once
// ResourceModule: the implementation of IResourceModule (see there). Priority
// 4 places it between the object pools and the state machines in the module
// list and so in shut-down; it has no per-frame update and releases nothing
// at shut-down.
//
// It is a facade over its two halves and forwards each operation to one of
// them: the package session (PackageSession.h: the settings, package set-up,
// versions, manifests, downloaders and caches) and the asset loader
// (AssetLoader.h: loads, asset queries and the asset pool). What it keeps
// itself: Initialize, which starts both, the unloads that span both, and the
// driver's forced-unload action.
//
// The package system can finish or fail a load or a set-up after the module
// is gone (the modules shut down, the package system destroyed later): every
// routine of either half checks after each wait that its half, and so the
// module, is still there, and once it is not, ends without touching it,
// calling no callback and yielding none; the load's handle goes with the
// routine.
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
#include "RovuzoVurozarur/Runtime/Core/Module.h"
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/IObjectPool.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/AssetLoader.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/AssetObject.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/IResourceModule.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/PackageSession.h"

namespace RovuzoVurozarur {

// Declared only, because just a pointer to it passes through this header; the .cpp includes the
// full definition for its GetModule call.
class IObjectPoolModule;

// Registered under Module and IResourceModule, and looked up through ModuleSystem by the
// interface. The methods after SetForceUnloadUnusedAssetsAction need the concrete type.
class ResourceModule final : public Module, public IResourceModule {
public:
    using PackagePtr = PackageSession::PackagePtr;

    // Prefix of the preference that marks a package's legacy unpack cache as
    // migrated: the package system's short name in capitals, then this.
    static inline const std::string& UnpackCacheMigrationKeyPrefix = PackageSession::UnpackCacheMigrationKeyPrefix;

    int Priority() const override { return 4; }
    // Empty because start-up waits for an explicit Initialize: the driver first pushes the play
    // mode, the encryption and the download settings, and only then makes that call.
    void OnInit() override {}
    // What the halves hold goes with their destructors, when the module object itself is
    // destroyed.
    void Shutdown() override {}

    std::string ApplicableGameVersion() const override { return _packages.ApplicableGameVersion(); }
    std::int32_t InternalResourceVersion() const override { return _packages.InternalResourceVersion(); }
    PlayMode GetPlayMode() const override { return _packages.GetPlayMode(); }
    // The driver's Start turns a stored EditorSimulateMode into HostPlayMode before calling this,
    // so the simulation mode reaches the session only from another caller.
    void SetPlayMode(PlayMode playMode) override { _packages.SetPlayMode(playMode); }
    EncryptionType GetEncryptionType() const override { return _packages.GetEncryptionType(); }
    // Set this before InitPackage: the decryption services are chosen from it when a package is
    // set up.
    void SetEncryptionType(EncryptionType encryptionType) override { _packages.SetEncryptionType(encryptionType); }
    std::int32_t DownloadingMaxNum() const override { return _packages.DownloadingMaxNum(); }
    // The driver's setter of the same name only stores its field, which reaches the session once,
    // at Start. To change the limit while running, call this one. The same holds for
    // SetFailedTryAgain.
    void SetDownloadingMaxNum(std::int32_t downloadingMaxNum) override {
        _packages.SetDownloadingMaxNum(downloadingMaxNum);
    }
    std::int32_t FailedTryAgain() const override { return _packages.FailedTryAgain(); }
    void SetFailedTryAgain(std::int32_t failedTryAgain) override { _packages.SetFailedTryAgain(failedTryAgain); }

    // Starts the package system and fixes the default package, then makes
    // the asset pool in the object-pool module.
    void Initialize() override;
    // Neither this nor the other task-returning methods here are coroutines. They return the
    // half's task as it is, so no code of this class runs after a wait and the check for a
    // vanished module stays wholly in the halves. Call it after Initialize, which starts the
    // package system.
    Engine::Task<InitializationOperationPtr> InitPackage(const std::string& customPackageName) override {
        return _packages.InitPackage(customPackageName);
    }
    Engine::Task<std::vector<InitializationOperationPtr>> InitPackages(
        const std::vector<std::string>& customPackageNames) override {
        return _packages.InitPackages(customPackageNames);
    }

    std::int64_t Milliseconds() const override { return _packages.Milliseconds(); }
    void SetMilliseconds(std::int64_t milliseconds) override { _packages.SetMilliseconds(milliseconds); }
    bool AutoUnloadBundleWhenUnused() const override { return _packages.AutoUnloadBundleWhenUnused(); }
    void SetAutoUnloadBundleWhenUnused(bool autoUnload) override {
        _packages.SetAutoUnloadBundleWhenUnused(autoUnload);
    }
    ::RovuzoVurozarur::LoadResWayWebGL GetLoadResWayWebGL() const override { return _packages.GetLoadResWayWebGL(); }
    void SetLoadResWayWebGL(::RovuzoVurozarur::LoadResWayWebGL way) override { _packages.SetLoadResWayWebGL(way); }

    float AssetAutoReleaseInterval() const override { return _assets.AssetAutoReleaseInterval(); }
    // The pool behind this setter and the capacity, expiry and priority setters is made in
    // Initialize, so they are called after it. With the driver's defaults, Start passes 60
    // seconds, 64 assets, 60 seconds and priority 0.
    void SetAssetAutoReleaseInterval(float seconds) override { _assets.SetAssetAutoReleaseInterval(seconds); }
    std::int32_t AssetCapacity() const override { return _assets.AssetCapacity(); }
    void SetAssetCapacity(std::int32_t capacity) override { _assets.SetAssetCapacity(capacity); }
    float AssetExpireTime() const override { return _assets.AssetExpireTime(); }
    void SetAssetExpireTime(float seconds) override { _assets.SetAssetExpireTime(seconds); }
    std::int32_t AssetPriority() const override { return _assets.AssetPriority(); }
    // This is the asset pool's priority and is separate from Priority(), the module's own place in
    // the module list.
    void SetAssetPriority(std::int32_t priority) override { _assets.SetAssetPriority(priority); }

    void UnloadAsset(const AssetPtr& asset) override { _assets.UnloadAsset(asset); }
    // The pool's unused assets first, then each package's unused bundles.
    void UnloadUnusedAssets() override;
    // Goes to the session alone; the asset pool gets no call from here, unlike in
    // UnloadUnusedAssets.
    void ForceUnloadAllAssets() override { _packages.ForceUnloadAllAssets(); }
    // Does nothing while no action is installed. With the driver's action it returns before any
    // unload has begun: the work starts in an Update that finds no unload in progress.
    void ForceUnloadUnusedAssets(bool performGCCollect) override;

    // Test for AssetOnDisk or AssetOnline when an asset is wanted, because Valid is the answer for
    // a location that addresses none. Default arguments follow the static type of the call: a
    // ResourceModule caller gets those written here, an interface caller those of IResourceModule,
    // so keep the two sets equal.
    HasAssetResult HasAsset(const std::string& location, const std::string& packageName = {}) override {
        return _assets.HasAsset(location, packageName);
    }
    // Takes no package name, unlike the queries around it, so which package is asked is settled in
    // the loader.
    HasAssetResult CheckTagNeedDownload(const std::string& tag) override { return _assets.CheckTagNeedDownload(tag); }
    bool CheckLocationValid(const std::string& location, const std::string& packageName = {}) override {
        return _assets.CheckLocationValid(location, packageName);
    }
    std::vector<Engine::Bundles::AssetInfo> GetAssetInfos(const std::string& tag,
                                                          const std::string& packageName = {}) override {
        return _assets.GetAssetInfos(tag, packageName);
    }
    // Pass a named vector for several tags: a braced pair of string literals also converts to a
    // single std::string through its iterator constructor, which makes the call ambiguous with the
    // overload above.
    std::vector<Engine::Bundles::AssetInfo> GetAssetInfos(const std::vector<std::string>& tags,
                                                          const std::string& packageName = {}) override {
        return _assets.GetAssetInfos(tags, packageName);
    }
    Engine::Bundles::AssetInfo GetAssetInfo(const std::string& location, const std::string& packageName = {}) override {
        return _assets.GetAssetInfo(location, packageName);
    }

    using IResourceModule::LoadAsset;
    using IResourceModule::LoadAssetAsync;
    // The using declarations above are needed because a method declared here hides every inherited
    // overload of the same name. Without them, interface overloads that are not overridden in this
    // class could not be called on a ResourceModule.
    void LoadAssetAsync(const std::string& location, int priority, const LoadAssetCallbacks& loadAssetCallbacks,
                        std::any userData, const std::string& packageName = {}) override {
        _assets.LoadAssetAsync(location, priority, loadAssetCallbacks, std::move(userData), packageName);
    }
    // Adds the wanted asset type to the overload above. userData is moved through without being
    // looked at, so its meaning is a matter between the caller and its callbacks.
    void LoadAssetAsync(const std::string& location, const Engine::Type& assetType, int priority,
                        const LoadAssetCallbacks& loadAssetCallbacks, std::any userData,
                        const std::string& packageName = {}) override {
        _assets.LoadAssetAsync(location, assetType, priority, loadAssetCallbacks, std::move(userData), packageName);
    }
    // Told apart from the callback overload by the third argument: a string names the package, a
    // LoadAssetCompletion receives the result. This form hands the asset back from the call
    // itself.
    AssetPtr LoadAsset(const std::string& location, const Engine::Type& assetType,
                       const std::string& packageName = {}) override {
        return _assets.LoadAsset(location, assetType, packageName);
    }
    // The result is an engine handle, which can be tested before use, as the driver does with the
    // handle to itself.
    Engine::Handle<Engine::GameObject> LoadInstance(const std::string& location, Engine::Transform* parent = nullptr,
                                                    const std::string& packageName = {}) override {
        return _assets.LoadInstance(location, parent, packageName);
    }
    void LoadAsset(const std::string& location, const Engine::Type& assetType, LoadAssetCompletion callback,
                   const std::string& packageName = {}) override {
        _assets.LoadAsset(location, assetType, std::move(callback), packageName);
    }
    // Cancellation is the loader's work: the token is moved on and not examined here, so a token
    // already cancelled at the call still reaches the loader.
    Engine::Task<AssetPtr> LoadAssetAsync(const std::string& location, const Engine::Type& assetType,
                                          Engine::CancellationToken cancellationToken = {},
                                          const std::string& packageName = {}) override {
        return _assets.LoadAssetAsync(location, assetType, std::move(cancellationToken), packageName);
    }
    Engine::Task<Engine::Handle<Engine::GameObject>> LoadInstanceAsync(const std::string& location,
                                                                       Engine::Transform* parent = nullptr,
                                                                       Engine::CancellationToken cancellationToken = {},
                                                                       const std::string& packageName = {}) override {
        return _assets.LoadInstanceAsync(location, parent, std::move(cancellationToken), packageName);
    }
    // Gives the caller the package system's handle in place of the asset. Being a shared_ptr, the
    // handle lives at least as long as the caller keeps it, so one that is held on to is not
    // destroyed by the loader's letting go.
    std::shared_ptr<Engine::Bundles::AssetHandle> LoadAssetSyncHandle(const std::string& location,
                                                                      const std::string& packageName = {}) override {
        return _assets.LoadAssetSyncHandle(location, packageName);
    }
    std::shared_ptr<Engine::Bundles::AssetHandle> LoadAssetSyncHandle(const std::string& location,
                                                                      const Engine::Type& assetType,
                                                                      const std::string& packageName = {}) override {
        return _assets.LoadAssetSyncHandle(location, assetType, packageName);
    }
    std::shared_ptr<Engine::Bundles::AssetHandle> LoadAssetAsyncHandle(const std::string& location,
                                                                       const std::string& packageName = {}) override {
        return _assets.LoadAssetAsyncHandle(location, packageName);
    }
    std::shared_ptr<Engine::Bundles::AssetHandle> LoadAssetAsyncHandle(const std::string& location,
                                                                       const Engine::Type& assetType,
                                                                       const std::string& packageName = {}) override {
        return _assets.LoadAssetAsyncHandle(location, assetType, packageName);
    }

    // Called without arguments, it asks for the unused bundle files only. The returned operation
    // is what a caller watches to learn that the clearing has ended.
    std::shared_ptr<Engine::Bundles::ClearCacheFilesOperation> ClearCacheFilesAsync(
        Engine::Bundles::ClearCacheMode clearMode = Engine::Bundles::ClearCacheMode::ClearUnusedBundleFiles,
        const std::string& customPackageName = {}) override {
        return _packages.ClearCacheFilesAsync(clearMode, customPackageName);
    }
    // Returns no operation, so the caller has nothing to wait on here.
    void ClearAllBundleFiles(const std::string& customPackageName = {}) override {
        _packages.ClearAllBundleFiles(customPackageName);
    }

    DownloaderPtr Downloader() const override { return _packages.Downloader(); }
    void SetDownloader(DownloaderPtr downloader) override { _packages.SetDownloader(std::move(downloader)); }
    // Returned by reference, not as a snapshot: copy the vector if it must outlive the module or
    // stay fixed while downloaders change.
    const std::vector<DownloaderPtr>& Downloaders() const override { return _packages.Downloaders(); }
    // Byte figures are 64-bit while the file counts below are 32-bit: an int32 ends at 2147483647,
    // just under 2 GiB, which a content download can exceed.
    std::int64_t TotalDownloadBytes() const override { return _packages.TotalDownloadBytes(); }
    std::int64_t CurrentDownloadBytes() const override { return _packages.CurrentDownloadBytes(); }
    std::int32_t TotalDownloadCount() const override { return _packages.TotalDownloadCount(); }
    std::int32_t CurrentDownloadCount() const override { return _packages.CurrentDownloadCount(); }
    float DownloadProgress() const override { return _packages.DownloadProgress(); }
    DownloaderPtr CreateResourceDownloader(const std::string& customPackageName = {}) override {
        return _packages.CreateResourceDownloader(customPackageName);
    }
    // Returns a reference where the single form returns a pointer by value; storing the result in
    // a plain `auto` variable copies the whole list.
    const std::vector<DownloaderPtr>& CreateResourceDownloaders(
        const std::vector<std::string>& customPackageNames) override {
        return _packages.CreateResourceDownloaders(customPackageNames);
    }

    void SetPackageVersion(std::string packageVersion) override {
        _packages.SetPackageVersion(std::move(packageVersion));
    }
    // Takes no package and returns a reference, which is valid no longer than the module.
    // GetPackageVersion below is asked about a package and returns a string of the caller's own.
    const std::string& PackageVersion() const override { return _packages.PackageVersion(); }
    std::string GetPackageVersion(const std::string& customPackageName = {}) override {
        return _packages.GetPackageVersion(customPackageName);
    }
    // The flag comes before the timeout, so a call with the single argument 30 converts it to
    // appendTimeTicks = true and leaves the timeout at 60. To change only the timeout, write
    // false, 30.
    std::shared_ptr<Engine::Bundles::RequestPackageVersionOperation> RequestPackageVersionAsync(
        bool appendTimeTicks = false, int timeout = 60, const std::string& customPackageName = {}) override {
        return _packages.RequestPackageVersionAsync(appendTimeTicks, timeout, customPackageName);
    }
    std::shared_ptr<Engine::Bundles::UpdatePackageManifestOperation> UpdatePackageManifestAsync(
        const std::string& packageVersion, int timeout = 60, const std::string& customPackageName = {}) override {
        return _packages.UpdatePackageManifestAsync(packageVersion, timeout, customPackageName);
    }
    using IResourceModule::UpdatePackageManifestsAsync;
    // Takes the package list by name and has no default for the timeout; the using declaration
    // above keeps the interface's other overloads reachable beside it.
    Engine::Task<std::vector<std::shared_ptr<Engine::Bundles::UpdatePackageManifestOperation>>>
    UpdatePackageManifestsAsync(const std::string& packageVersion, int timeout,
                                const std::vector<std::string>& customPackageNames) override {
        return _packages.UpdatePackageManifestsAsync(packageVersion, timeout, customPackageNames);
    }
    bool ArePackagesReady(const std::string& packageVersion,
                          const std::vector<std::string>& customPackageNames) override {
        return _packages.ArePackagesReady(packageVersion, customPackageNames);
    }

    // Takes the same route as ForceUnloadUnusedAssets(true), so it too depends on an installed
    // action.
    void OnLowMemory() override;
    // There is one slot: a later call replaces the earlier action, and an empty action turns
    // forced unloads off.
    void SetForceUnloadUnusedAssetsAction(ForceUnloadUnusedAssetsAction action) override;

    // Outside the interface; each is documented where it lives.
    const PackagePtr& DefaultPackage() const { return _packages.DefaultPackage(); }
    void SetDefaultPackage(PackagePtr package) { _packages.SetDefaultPackage(std::move(package)); }
    // Iterates in key order, and inserting a package leaves references to the other entries valid,
    // as std::map guarantees.
    const std::map<std::string, PackagePtr>& PackageMap() const { return _packages.PackageMap(); }
    void MigrateLegacyUnpackCache(const std::string& packageName) { _packages.MigrateLegacyUnpackCache(packageName); }
    // Static, like GetAuthorization and GetCacheKey, so it can be called without a module.
    static bool DeleteDirectoryIfExists(const std::string& directoryPath) {
        return PackageSession::DeleteDirectoryIfExists(directoryPath);
    }
    // Depends on the encryption type, so set that first; web loading has its own counterpart
    // below.
    std::shared_ptr<Engine::Bundles::IDecryptionServices> CreateDecryptionServices() const {
        return _packages.CreateDecryptionServices();
    }
    std::shared_ptr<Engine::Bundles::IWebDecryptionServices> CreateWebDecryptionServices() const {
        return _packages.CreateWebDecryptionServices();
    }
    void SetDownloadRequestFactory(Engine::Bundles::DownloadRequestFactory factory) {
        _packages.SetDownloadRequestFactory(std::move(factory));
    }
    Engine::Bundles::DownloadRequest CustomWebRequester(const std::string& url) const {
        return _packages.CustomWebRequester(url);
    }
    static std::string GetAuthorization(const std::string& userName, const std::string& password) {
        return PackageSession::GetAuthorization(userName, password);
    }
    void SetContentHostCredentials(std::string userName, std::string password) {
        _packages.SetContentHostCredentials(std::move(userName), std::move(password));
    }
    void SetEditorPackageSource(const std::string& packageName, std::filesystem::path sourceFolder) {
        _packages.SetEditorPackageSource(packageName, std::move(sourceFolder));
    }

    // Initialize makes this call with the module that ModuleSystem returns; calling it directly
    // lets another one be supplied. It is a raw pointer, so the object-pool module has to stay
    // alive while the loader uses it.
    void SetObjectPoolModule(IObjectPoolModule* objectPoolModule) { _assets.SetObjectPoolModule(objectPoolModule); }
    // A non-owning pointer: callers must not delete it, and should read it after Initialize, where
    // the pool is made.
    IObjectPool<AssetObject>* AssetPool() const { return _assets.AssetPool(); }
    bool IsNeedDownloadFromRemote(const std::string& location, const std::string& packageName = {}) {
        return _assets.IsNeedDownloadFromRemote(location, packageName);
    }
    // For callers that already hold the asset's info, for example from GetAssetInfo; the overload
    // above starts from a location.
    bool IsNeedDownloadFromRemote(const Engine::Bundles::AssetInfo& assetInfo, const std::string& packageName = {}) {
        return _assets.IsNeedDownloadFromRemote(assetInfo, packageName);
    }
    static std::string GetCacheKey(const std::string& location, const std::string& packageName = {}) {
        return AssetLoader::GetCacheKey(location, packageName);
    }
    // The key is taken by value because the routine can go on after this call has returned, when a
    // reference to a caller's temporary would dangle. InvokeProgress takes its location, handle,
    // callback and user data by value in the same way.
    Engine::Task<void> TryWaitingLoading(std::string key) { return _assets.TryWaitingLoading(std::move(key)); }
    Engine::Task<void> InvokeProgress(std::string location, std::shared_ptr<Engine::Bundles::AssetHandle> assetHandle,
                                      LoadAssetUpdateCallback loadAssetUpdateCallback, std::any userData) {
        return _assets.InvokeProgress(std::move(location), std::move(assetHandle), std::move(loadAssetUpdateCallback),
                                      std::move(userData));
    }
    std::shared_ptr<Engine::Bundles::AssetHandle> GetHandleSync(const std::string& location,
                                                                const Engine::Type& assetType,
                                                                const std::string& packageName = {}) {
        return _assets.GetHandleSync(location, assetType, packageName);
    }
    std::shared_ptr<Engine::Bundles::AssetHandle> GetHandleAsync(const std::string& location,
                                                                 const Engine::Type& assetType,
                                                                 const std::string& packageName = {}) {
        return _assets.GetHandleAsync(location, assetType, packageName);
    }

private:
    // The loader reads the session's packages: the session comes first.
    PackageSession _packages;
    // Members are built in declaration order, so _packages is ready here, but the module itself is
    // still under construction: the loader's constructor may keep the reference to it, yet must
    // not use the action below, which does not exist so far. Destruction runs in reverse, so the
    // loader goes before the session it reads.
    AssetLoader _assets{*this, _packages};
    // Empty until the driver's Start fills it, which is why both callers test it first.
    ForceUnloadUnusedAssetsAction _forceUnloadUnusedAssetsAction;
};

}  // namespace RovuzoVurozarur
