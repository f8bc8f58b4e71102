// AssetLoader: the asset pool, asset loads through it, template instances
// and raw handles.
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/AssetLoader.h"

#include "Engine/Bundles/BundleSystem.h"
#include "Engine/Core/Exception.h"
#include "Engine/Loop/Time.h"
#include "Engine/Scene/ObjectTemplate.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tasks/AsyncOperationAwaiter.h"
#include "Engine/Tasks/Forget.h"
#include "Engine/Tasks/NextFrame.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Text.h"
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/IObjectPoolModule-inl.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/AssetsReference.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/PackageSession.h"

namespace RovuzoVurozarur {

using namespace Engine::Bundles;

namespace {

// Guards the load entry points: an empty location throws here, before any package, pool or
// in-flight entry is touched. LoadWithCompletion does its own empty test and logs instead of
// throwing.
void CheckLocation(const std::string& location) {
    if (location.empty()) throw FrameworkException("Asset name is invalid.");
}

void LogUnknownLocation(const std::string& location) { Log::Error("Could not found location [" + location + "]."); }

}  // namespace

// The pool and the loads in flight.

void AssetLoader::SetObjectPoolModule(IObjectPoolModule* objectPoolModule) {
    if (!objectPoolModule) throw FrameworkException("Object pool manager is invalid.");
    _assetPool = objectPoolModule->CreateMultiSpawnObjectPool<AssetObject>("Asset Pool");
}

namespace {
// Turns a null pool into a FrameworkException for the settings accessors below. UnloadAsset,
// UnloadUnusedAssets and SpawnPooled test for null themselves and do nothing or return null
// instead.
IObjectPool<AssetObject>& Pool(IObjectPool<AssetObject>* pool) {
    if (!pool) throw FrameworkException("Asset pool is invalid: the resource module is not initialised.");
    return *pool;
}
}  // namespace

float AssetLoader::AssetAutoReleaseInterval() const { return Pool(_assetPool).AutoReleaseInterval(); }
void AssetLoader::SetAssetAutoReleaseInterval(float seconds) { Pool(_assetPool).SetAutoReleaseInterval(seconds); }
std::int32_t AssetLoader::AssetCapacity() const { return Pool(_assetPool).Capacity(); }
void AssetLoader::SetAssetCapacity(std::int32_t capacity) { Pool(_assetPool).SetCapacity(capacity); }
float AssetLoader::AssetExpireTime() const { return Pool(_assetPool).ExpireTime(); }
void AssetLoader::SetAssetExpireTime(float seconds) { Pool(_assetPool).SetExpireTime(seconds); }
std::int32_t AssetLoader::AssetPriority() const { return Pool(_assetPool).Priority(); }
void AssetLoader::SetAssetPriority(std::int32_t priority) { Pool(_assetPool).SetPriority(priority); }

void AssetLoader::UnloadAsset(const AssetPtr& asset) {
    // ObjectTarget is the same conversion AssetObject::Create applies when it initialises the
    // wrapper, so the pool is asked about the target it was registered with. One call gives back
    // one use.
    if (_assetPool) _assetPool->Unspawn(ObjectTarget(asset));
}

void AssetLoader::UnloadUnusedAssets() {
    if (_assetPool) _assetPool->ReleaseAllUnused();
}

// A non-null result is a use of the asset that the caller now holds and has to give back through
// UnloadAsset. Null means "go on and load", not an error.
AssetLoader::AssetPtr AssetLoader::SpawnPooled(const std::string& key) {
    if (!_assetPool || !_assetPool->CanSpawn(key)) return nullptr;
    AssetObject* pooled = _assetPool->Spawn(key);
    return pooled ? pooled->Asset() : nullptr;
}

AssetLoader::AssetPtr AssetLoader::Register(const std::string& key, const std::shared_ptr<AssetHandle>& handle) {
    AssetPtr asset = handle->AssetObject();
    if (!asset) {
        // No wrapper will own this handle, so it has to be disposed here; callers pass null on as
        // a failed load.
        handle->Dispose();
        return nullptr;
    }
    if (_assetPool->CanSpawn(key)) {
        AssetObject* pooled = _assetPool->Spawn(key);
        // The handles can be the same one. If a synchronous load joins an asynchronous load of
        // "a", it registers the handle with the first use; when the asynchronous routine resumes
        // it arrives here with that handle and takes a second use. Disposing it then would pull
        // the asset from under the pool. A different handle is a surplus load of the same key and
        // is dropped.
        if (pooled->AssetHandle() != handle) handle->Dispose();
        return pooled->Asset();
    }
    // The final true registers the object as already spawned, so the caller's use counts from the
    // start and no separate Spawn follows. From here the wrapper holds the handle and disposes it
    // in AssetObject::Release.
    _assetPool->Register(AssetObject::Create(key, asset, handle, &_module), true);
    return asset;
}

void AssetLoader::BeginLoading(const std::string& key, std::shared_ptr<AssetHandle> handle) {
    // Assignment would replace an existing entry, so the load routines first wait until the key
    // has none and add theirs with no suspension between.
    _assetLoadingList[key] = Loading{std::move(handle), false};
}

void AssetLoader::EndLoading(const std::string& key, bool keepHandle) {
    auto found = _assetLoadingList.find(key);
    if (found == _assetLoadingList.end()) return;
    // The entry is taken out of the map before the handle is disposed, so code reached from
    // Dispose no longer finds the key in flight.
    Loading loading = std::move(found->second);
    _assetLoadingList.erase(found);
    if (!keepHandle && !loading.registered && loading.handle) loading.handle->Dispose();
}

AssetLoader::AssetPtr AssetLoader::JoinLoading(const std::string& key) {
    auto found = _assetLoadingList.find(key);
    if (found == _assetLoadingList.end()) return nullptr;
    // Own reference to the handle: finishing the wait may let the asynchronous routine run to its
    // end and erase the entry that held it.
    std::shared_ptr<AssetHandle> handle = found->second.handle;
    handle->WaitForAsyncComplete();
    // The asynchronous load may have registered the handle as it completed.
    if (AssetPtr pooled = SpawnPooled(key)) return pooled;
    // The earlier iterator may be stale after the wait, so the key is looked up afresh. A missing
    // entry means the routine has already ended the load; an entry without an asset is left for
    // that routine to clean up.
    found = _assetLoadingList.find(key);
    if (found == _assetLoadingList.end() || !handle->AssetObject()) return nullptr;
    // Set while the entry still exists, because the asynchronous side may yet end with
    // EndLoading(key, false), for example on cancellation. The flag stops that call from disposing
    // a handle the pool now relies on.
    found->second.registered = true;
    return Register(key, handle);
}

Engine::Task<void> AssetLoader::TryWaitingLoading(std::string key) {
    // Held in the coroutine frame, so it can be read after the loader is gone. The loop tests it
    // before _assetLoadingList; the other order would read a destroyed map. Returning therefore
    // means either "key free" or "loader gone", and callers must test which.
    const std::weak_ptr<const bool> alive = _alive;
    while (!alive.expired() && _assetLoadingList.count(key) > 0) co_await Engine::NextFrame();
}

Engine::Task<void> AssetLoader::InvokeProgress(std::string location, std::shared_ptr<AssetHandle> assetHandle,
                                               LoadAssetUpdateCallback loadAssetUpdateCallback, std::any userData) {
    CheckLocation(location);
    if (!loadAssetUpdateCallback) co_return;
    // The test comes before the wait and the report after it. A handle that is done on entry gets
    // no call, while one that finishes during the awaited frame still gets a last report.
    while (assetHandle->IsValid() && !assetHandle->IsDone()) {
        co_await Engine::NextFrame();
        loadAssetUpdateCallback(location, assetHandle->Progress(), userData);
    }
}

// Synchronous loads.

AssetLoader::AssetPtr AssetLoader::LoadAsset(const std::string& location, const Engine::Type& assetType,
                                             const std::string& packageName) {
    CheckLocation(location);
    if (!CheckLocationValid(location, packageName)) {
        LogUnknownLocation(location);
        return nullptr;
    }
    const std::string key = GetCacheKey(location, packageName);
    // The in-flight table is asked before the pool. Whatever JoinLoading returns is final, so a
    // joined load that ends without an asset yields null rather than starting a second load.
    if (_assetLoadingList.count(key) > 0) return JoinLoading(key);
    if (AssetPtr pooled = SpawnPooled(key)) return pooled;
    return Register(key, GetHandleSync(location, assetType, packageName));
}

// Takes over the use of the asset that the caller obtained. If instantiation fails, that use is
// returned to the pool before the exception leaves.
Engine::Handle<Engine::GameObject> AssetLoader::Instantiate(const AssetPtr& asset, Engine::Transform* parent) {
    auto source = std::dynamic_pointer_cast<Engine::ObjectTemplate>(asset);
    if (asset && !source) UnloadAsset(asset);  // not a template: the use goes back before the refusal
    try {
        return Engine::Handle<Engine::GameObject>(
            &AssetsReference::Instantiate(source, parent, &_module)->gameObject());
    } catch (...) {
        // Only for a real template: when the cast failed, the use was already given back above,
        // and a second return would release somebody else's use.
        if (source) UnloadAsset(asset);
        throw;
    }
}

Engine::Handle<Engine::GameObject> AssetLoader::LoadInstance(const std::string& location, Engine::Transform* parent,
                                                             const std::string& packageName) {
    CheckLocation(location);
    if (!CheckLocationValid(location, packageName)) {
        LogUnknownLocation(location);
        return nullptr;
    }
    AssetPtr asset = LoadAsset(location, Engine::TypeOf<Engine::ObjectTemplate>(), packageName);
    if (!asset) return nullptr;
    // The use taken by LoadAsset passes to Instantiate, so nothing is unloaded here, even when it
    // throws.
    return Instantiate(asset, parent);
}

// Asynchronous loads.

void AssetLoader::LoadAsset(const std::string& location, const Engine::Type& assetType,
                            IResourceModule::LoadAssetCompletion callback, const std::string& packageName) {
    // The coroutine copies the strings but keeps only a pointer to the type, so the Type object
    // must outlive the load.
    Engine::Forget(LoadWithCompletion(location, &assetType, std::move(callback), packageName));
}

Engine::Task<void> AssetLoader::LoadWithCompletion(std::string location, const Engine::Type* assetType,
                                                   IResourceModule::LoadAssetCompletion callback,
                                                   std::string packageName) {
    // An empty name is logged and ends without calling the callback, whereas an unknown location
    // below does call it with null.
    if (location.empty()) {
        Log::Error("Asset name is invalid.");
        co_return;
    }
    if (!CheckLocationValid(location, packageName)) {
        LogUnknownLocation(location);
        if (callback) callback(nullptr);
        co_return;
    }
    const std::weak_ptr<const bool> alive = _alive;
    const std::string key = GetCacheKey(location, packageName);
    co_await TryWaitingLoading(key);
    if (alive.expired()) co_return;
    if (AssetPtr pooled = SpawnPooled(key)) {
        // The use is already spawned, so it is held across the frame. The wait keeps the callback
        // from running inside the caller's own LoadAsset call even when the asset is at hand.
        co_await Engine::NextFrame();
        if (alive.expired()) co_return;
        if (callback) callback(std::move(pooled));
        co_return;
    }
    auto handle = GetHandleAsync(location, *assetType, packageName);
    // Entered before the first suspension on this handle, so that later requests for the key wait
    // for it or join it instead of opening another handle.
    BeginLoading(key, handle);
    AssetPtr asset;
    try {
        co_await Engine::AsyncOperationPtr(handle);
        if (alive.expired()) co_return;
        asset = Register(key, handle);
    } catch (...) {
        EndLoading(key, false);
        throw;
    }
    // Register has settled the handle by now, either leaving it with the pool or disposing it,
    // hence keepHandle is true. The entry goes before the callback runs, so a callback that loads
    // the same key again does not find this finished load in flight.
    EndLoading(key, true);
    if (callback) callback(std::move(asset));
}

Engine::Task<AssetLoader::AssetPtr> AssetLoader::LoadAssetAsync(const std::string& location,
                                                                const Engine::Type& assetType,
                                                                Engine::CancellationToken cancellationToken,
                                                                const std::string& packageName) {
    return LoadAssetRoutine(location, &assetType, std::move(cancellationToken), packageName);
}

Engine::Task<AssetLoader::AssetPtr> AssetLoader::LoadAssetRoutine(std::string location, const Engine::Type* assetType,
                                                                  Engine::CancellationToken cancellationToken,
                                                                  std::string packageName) {
    // Runs inside the coroutine, unlike the callback-record overloads, which check before they
    // start theirs.
    CheckLocation(location);
    if (!CheckLocationValid(location, packageName)) {
        LogUnknownLocation(location);
        co_return nullptr;
    }
    const std::weak_ptr<const bool> alive = _alive;
    const std::string key = GetCacheKey(location, packageName);
    // The token is not passed to this wait or to the pooled path below. A request cancelled while
    // another load of the key is running notices it only once it polls its own handle.
    co_await TryWaitingLoading(key);
    if (alive.expired()) co_return nullptr;
    if (AssetPtr pooled = SpawnPooled(key)) {
        co_await Engine::NextFrame();
        if (alive.expired()) co_return nullptr;
        co_return pooled;
    }
    auto handle = GetHandleAsync(location, *assetType, packageName);
    BeginLoading(key, handle);
    try {
        // Polls by frame instead of awaiting the handle, because the frame wait accepts the
        // cancellation token. A handle that is already done skips the loop, and with it the token.
        while (!handle->IsDone()) {
            co_await Engine::NextFrame(Engine::FrameStage::Update, cancellationToken);
            if (alive.expired()) co_return nullptr;
        }
    } catch (const Engine::OperationCanceledException&) {
        // A cancelled load registers nothing and gives its handle back.
        if (alive.expired()) co_return nullptr;
        EndLoading(key, false);
        // Cancellation reaches the awaiting code as a null asset, not as an exception; other
        // exceptions are rethrown below.
        co_return nullptr;
    } catch (...) {
        if (!alive.expired()) EndLoading(key, false);
        throw;
    }
    AssetPtr asset = Register(key, handle);
    EndLoading(key, true);
    co_return asset;
}

Engine::Task<Engine::Handle<Engine::GameObject>> AssetLoader::LoadInstanceAsync(
    const std::string& location, Engine::Transform* parent, Engine::CancellationToken cancellationToken,
    const std::string& packageName) {
    // The raw parent becomes a Handle before the coroutine starts, which lets the routine detect a
    // parent destroyed during the load.
    return LoadInstanceRoutine(location, Engine::Handle<Engine::Transform>(parent), std::move(cancellationToken),
                               packageName);
}

Engine::Task<Engine::Handle<Engine::GameObject>> AssetLoader::LoadInstanceRoutine(
    std::string location, Engine::Handle<Engine::Transform> parent, Engine::CancellationToken cancellationToken,
    std::string packageName) {
    const std::weak_ptr<const bool> alive = _alive;
    // Recorded before the first wait, since afterwards an absent parent and a destroyed one both
    // test false. Without it, an instance meant for a destroyed parent would be created with no
    // parent.
    const bool hadParent = static_cast<bool>(parent);
    AssetPtr asset = co_await LoadAssetRoutine(std::move(location), &Engine::TypeOf<Engine::ObjectTemplate>(),
                                               std::move(cancellationToken), std::move(packageName));
    if (!asset || alive.expired()) co_return nullptr;
    if (hadParent && !parent) {  // the parent went while the template loaded
        UnloadAsset(asset);
        co_return nullptr;
    }
    co_return Instantiate(asset, parent.Get());
}

// Callback-record loads.

void AssetLoader::LoadAssetAsync(const std::string& location, int priority,
                                 const LoadAssetCallbacks& loadAssetCallbacks, std::any userData,
                                 const std::string& packageName) {
    (void)priority;  // every handle of the module starts at the package system's priority 0
    // Checked before the detached coroutine starts, so an empty location throws straight to the
    // caller and not to the failure callback.
    CheckLocation(location);
    // The null type leaves the choice to LoadWithCallbacks, which looks at the asset info.
    Engine::Forget(LoadWithCallbacks(location, nullptr, loadAssetCallbacks, std::move(userData), packageName));
}

void AssetLoader::LoadAssetAsync(const std::string& location, const Engine::Type& assetType, int priority,
                                 const LoadAssetCallbacks& loadAssetCallbacks, std::any userData,
                                 const std::string& packageName) {
    (void)priority;
    CheckLocation(location);
    Engine::Forget(LoadWithCallbacks(location, &assetType, loadAssetCallbacks, std::move(userData), packageName));
}

Engine::Task<void> AssetLoader::LoadWithCallbacks(std::string location, const Engine::Type* assetType,
                                                  LoadAssetCallbacks callbacks, std::any userData,
                                                  std::string packageName) {
    if (!CheckLocationValid(location, packageName)) {
        const std::string message = Utility::Text::Format("Could not found location [{0}].", location);
        Log::Error(message);
        if (callbacks.LoadAssetFailure())
            callbacks.LoadAssetFailure()(location, LoadResourceStatus::NotExist, message, userData);
        co_return;
    }
    const std::weak_ptr<const bool> alive = _alive;
    const std::string key = GetCacheKey(location, packageName);
    co_await TryWaitingLoading(key);
    if (alive.expired()) co_return;
    // Taken after waiting for any earlier load of the key, so the duration given to the success
    // callback leaves that wait out. A pooled asset reports just the time of the one-frame wait.
    const float start = Engine::Time::time();
    if (AssetPtr pooled = SpawnPooled(key)) {
        co_await Engine::NextFrame();
        if (alive.expired()) co_return;
        callbacks.LoadAssetSuccess()(location, std::move(pooled), Engine::Time::time() - start, userData);
        co_return;
    }
    const AssetInfo info = GetAssetInfo(location, packageName);
    if (info.IsInvalid()) {
        const std::string message =
            Utility::Text::Format("Can not load asset '{0}' because :'{1}'.", location, info.Error);
        // With no failure callback to tell, the error is thrown from the coroutine instead of
        // being dropped.
        if (!callbacks.LoadAssetFailure()) throw FrameworkException(message);
        callbacks.LoadAssetFailure()(location, LoadResourceStatus::NotExist, message, userData);
        co_return;
    }
    // The caller's type wins, then the type in the asset info, then plain Object. A request
    // without a type for an asset whose info has none is thus loaded as Object.
    const Engine::Type& type = assetType        ? *assetType
                               : info.AssetType ? *info.AssetType
                                                : Engine::TypeOf<Engine::Object>();
    auto handle = GetHandleAsync(location, type, packageName);
    BeginLoading(key, handle);
    if (callbacks.LoadAssetUpdate())
        Engine::Forget(InvokeProgress(location, handle, callbacks.LoadAssetUpdate(), userData));
    try {
        co_await Engine::AsyncOperationPtr(handle);
    } catch (...) {
        EndLoading(key, false);
        throw;
    }
    if (alive.expired()) co_return;
    // A failed handle does not reach Register, so the EndLoading call below gets keepHandle false
    // and disposes it, unless a joining load registered it.
    AssetPtr asset = handle->Status() == OperationStatus::Failed ? nullptr : Register(key, handle);
    EndLoading(key, asset != nullptr);
    if (!asset) {
        const std::string message = Utility::Text::Format("Can not load asset '{0}'.", location);
        if (!callbacks.LoadAssetFailure()) throw FrameworkException(message);
        // NotReady marks a load that was started but gave no asset; the two earlier exits report
        // NotExist for a location that could not be resolved.
        callbacks.LoadAssetFailure()(location, LoadResourceStatus::NotReady, message, userData);
        co_return;
    }
    callbacks.LoadAssetSuccess()(location, std::move(asset), Engine::Time::time() - start, userData);
}

// Raw handles.

std::shared_ptr<AssetHandle> AssetLoader::GetHandleSync(const std::string& location, const Engine::Type& assetType,
                                                        const std::string& packageName) {
    // The handle is returned as the package gave it, with no pool registration and no in-flight
    // entry. The load paths above add those; users of the raw handle forms below hold the handle
    // themselves and must dispose it.
    return _packages.ExistingPackage(packageName)->LoadAssetSync(location, assetType);
}

std::shared_ptr<AssetHandle> AssetLoader::GetHandleAsync(const std::string& location, const Engine::Type& assetType,
                                                         const std::string& packageName) {
    return _packages.ExistingPackage(packageName)->LoadAssetAsync(location, assetType);
}

std::shared_ptr<AssetHandle> AssetLoader::LoadAssetSyncHandle(const std::string& location,
                                                              const std::string& packageName) {
    return GetHandleSync(location, Engine::TypeOf<Engine::Object>(), packageName);
}

std::shared_ptr<AssetHandle> AssetLoader::LoadAssetSyncHandle(const std::string& location,
                                                              const Engine::Type& assetType,
                                                              const std::string& packageName) {
    return GetHandleSync(location, assetType, packageName);
}

std::shared_ptr<AssetHandle> AssetLoader::LoadAssetAsyncHandle(const std::string& location,
                                                               const std::string& packageName) {
    // Object stands in when the caller names no type, as in the synchronous form.
    return GetHandleAsync(location, Engine::TypeOf<Engine::Object>(), packageName);
}

std::shared_ptr<AssetHandle> AssetLoader::LoadAssetAsyncHandle(const std::string& location,
                                                               const Engine::Type& assetType,
                                                               const std::string& packageName) {
    return GetHandleAsync(location, assetType, packageName);
}

}  // namespace RovuzoVurozarur
