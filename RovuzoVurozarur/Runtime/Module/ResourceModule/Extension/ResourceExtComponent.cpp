/*
 * Carries an assignment from a request to its later release. A request first discards the target's
 * older one, then spawns the location's item from the pool or loads the asset and registers it
 * there, and SetAsset records the pair in a list that ReleaseUnused sweeps from Update.
 * Asynchronous requests keep a LoadingState per target in process-wide state and check it after a
 * wait to learn whether they still count. Atlas sprites take a separate path through cached
 * sub-assets handles and reference counts. StartUp has to finish before the pool exists, and
 * requests made earlier are dropped.
 */
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/Extension/ResourceExtComponent.h"

#include "Engine/Bundles/BundleSystem.h"
#include "Engine/Core/Exception.h"
#include "Engine/Loop/Time.h"
#include "Engine/Scene/FieldSerializer.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Tasks/Forget.h"
#include "Engine/Tasks/NextFrame.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/Core/MemoryPool/MemoryPool.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/IObjectPoolModule-inl.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/Extension/SubSpriteReference.h"

namespace RovuzoVurozarur {

ENGINE_REGISTER_COMPONENT(ResourceExtComponent, Engine::Behaviour);
ENGINE_REGISTER_CLASS(ResourceExtComponent::LoadingState, IMemory);

namespace {

constexpr const char* SetAssetPoolName = "SetAssetPool";

// Process-wide like the component's singleton; leaked on purpose (ProcessState.h).
struct ExtState {
    ResourceExtComponent* instance = nullptr;
    IResourceModule* resourceModule = nullptr;
    // Keyed by the target's address, so a target has at most one pending request. The states
    // belong to the memory pool and go back through ReleaseState or OnDestroy.
    std::unordered_map<const Engine::Component*, ResourceExtComponent::LoadingState*> loadingStates;
};
ExtState& State() {
    static auto& state = *new ExtState();
    return state;
}

// Whether the target's pending request is the one made with `request`.
bool IsCurrentRequest(const Engine::Handle<Engine::Component>& target, const ISetAssetObject* request) {
    // A destroyed target has no current request, so a result that arrives for it is treated like a
    // superseded one.
    if (!target) return false;
    auto& states = State().loadingStates;
    auto found = states.find(target.Get());
    return found != states.end() && found->second->Request == request;
}

// A loaded asset whose request has nowhere to put it.
void GiveBack(const std::shared_ptr<Engine::Object>& asset) {
    // Uses the process-wide module pointer and no component member, so a request can call it after
    // its component has been destroyed.
    if (IResourceModule* module = ResourceExtComponent::ResourceModule()) module->UnloadAsset(asset);
}

void ReleaseState(const Engine::Component* target) {
    auto& states = State().loadingStates;
    auto found = states.find(target);
    if (found == states.end()) return;
    ResourceExtComponent::LoadingState* state = found->second;
    // Erased before the release, because LoadingState::Clear cancels the token and code reacting
    // to that must not find the old state in the map.
    states.erase(found);
    MemoryPool::Release(state);
}

}  // namespace

// Cancels before dropping the source, so that a request waiting on a copy of the token ends.
// Request is nulled so that a reused state matches no earlier request.
void ResourceExtComponent::LoadingState::Clear() {
    if (Cts) {
        Cts->Cancel();
        Cts.reset();
    }
    Location.clear();
    Request = nullptr;
}

ResourceExtComponent* ResourceExtComponent::Instance() { return State().instance; }
void ResourceExtComponent::SetInstance(ResourceExtComponent* instance) { State().instance = instance; }
IResourceModule* ResourceExtComponent::ResourceModule() { return State().resourceModule; }
size_t ResourceExtComponent::PendingCount() { return State().loadingStates.size(); }

void ResourceExtComponent::Start() { Engine::Forget(StartUp()); }

Engine::Task<void> ResourceExtComponent::StartUp() {
    const Engine::Handle<ResourceExtComponent> self(this);
    // Set before the wait: calls made during this frame already find the component, but with no
    // pool yet they only give their set-asset object back.
    SetInstance(this);
    co_await Engine::NextFrame(Engine::FrameStage::EndOfFrame);
    // During the wait the component may have been destroyed, or another one may have started and
    // become the instance. In both cases this one must not create the pool.
    if (!self || Instance() != this) co_return;
    _assetItemPool = ModuleSystem::GetModule<IObjectPoolModule>()->CreateMultiSpawnObjectPool<AssetItemObject>(
        SetAssetPoolName, autoReleaseInterval, 16, 60.0f, 0);
    _loadAssetObjectsLinkedList.clear();
    InitializedResources();
}

void ResourceExtComponent::InitializedResources() {
    State().resourceModule = ModuleSystem::GetModule<IResourceModule>();
    // The callbacks capture this and are a member of the component, so they must not be copied to
    // a place that outlives it.
    _loadAssetCallbacks.emplace(
        [this](const std::string& name, std::shared_ptr<Engine::Object> asset, float duration, const std::any& data) {
            OnLoadAssetSuccess(name, std::move(asset), duration, data);
        },
        [this](const std::string& name, LoadResourceStatus status, const std::string& message, const std::any& data) {
            OnLoadAssetFailure(name, status, message, data);
        });
}

void ResourceExtComponent::Update() {
    // Unscaled time keeps the checks going while the game's time scale is 0. With an interval of
    // 30, a timer at 29.99 plus a frame of 0.02 gives 30.01 and starts a sweep, which sets it to 0
    // and does not carry the 0.01 over.
    _checkCanReleaseTime += Engine::Time::UnscaledDeltaTime();
    if (_checkCanReleaseTime >= checkCanReleaseInterval) ReleaseUnused();
}

void ResourceExtComponent::ReleaseUnused() {
    for (auto it = _loadAssetObjectsLinkedList.begin(); it != _loadAssetObjectsLinkedList.end();) {
        if (!it->AssetObject->IsCanRelease()) {
            ++it;
            continue;
        }
        // Copied because erase destroys the list's entry, while the asset pointer and the
        // set-asset object are still needed for the two releases below.
        const LoadAssetObject entry = *it;
        it = _loadAssetObjectsLinkedList.erase(it);
        // Undoes the one spawn this assignment took. If three targets show the same asset there
        // are three entries, and the item stays in use until the third is unspawned.
        if (_assetItemPool) _assetItemPool->Unspawn(ObjectTarget(entry.AssetTarget));
        MemoryPool::Release(entry.AssetObject);
    }
    _checkCanReleaseTime = 0;
}

// Expects that the caller has already taken a spawn of the asset's pool item for this assignment,
// either through Spawned or by registering the item as spawned.
void ResourceExtComponent::SetAsset(ISetAssetObject* setAssetObject, const std::shared_ptr<Engine::Object>& asset) {
    _loadAssetObjectsLinkedList.push_back({setAssetObject, asset});
    setAssetObject->SetAsset(asset);
}

// The caller must have seen CanSpawn succeed for this location, with no wait in between, since the
// spawned item is used without a null check.
void ResourceExtComponent::Spawned(ISetAssetObject* setAssetObject, const std::string& location) {
    AssetItemObject* item = _assetItemPool->Spawn(location);
    SetAsset(setAssetObject, item->Asset());
}

void ResourceExtComponent::SetAssetByResourcesSync(const Engine::Type& assetType, ISetAssetObject* setAssetObject) {
    const Engine::Handle<Engine::Component> target = setAssetObject->TargetObject();
    const std::string location = setAssetObject->Location();
    if (!target || !_assetItemPool || !ResourceModule()) {
        MemoryPool::Release(setAssetObject);
        return;
    }
    // An asynchronous load still running for this target would otherwise finish later and replace
    // the sprite set here.
    CancelAndCleanupOldRequest(target.Get());
    if (_assetItemPool->CanSpawn(location)) {
        Spawned(setAssetObject, location);
        return;
    }
    // Does not look at _assetLoadingList: a synchronous call cannot wait for a running load. That
    // load finds the pooled item in OnLoadAssetSuccess when it ends.
    std::shared_ptr<Engine::Object> asset = ResourceModule()->LoadAsset(location, assetType);
    if (!asset) {
        MemoryPool::Release(setAssetObject);
        return;
    }
    // The true registers the item as already spawned, which counts this first assignment. Calling
    // Spawned here as well would count it twice, and ReleaseUnused would undo only one.
    _assetItemPool->Register(AssetItemObject::Create(location, asset), true);
    SetAsset(setAssetObject, asset);
}

Engine::Task<void> ResourceExtComponent::SetAssetByResources(const Engine::Type& assetType,
                                                             ISetAssetObject* setAssetObject,
                                                             Engine::CancellationToken cancellationToken) {
    // Target and location are copied out because the set-asset object may be back in the memory
    // pool while the coroutine still uses both.
    const Engine::Handle<Engine::Component> target = setAssetObject->TargetObject();
    const std::string location = setAssetObject->Location();
    if (!target || !_assetItemPool || !ResourceModule()) {
        MemoryPool::Release(setAssetObject);
        co_return;
    }
    CancelAndCleanupOldRequest(target.Get());
    auto* state = MemoryPool::Acquire<LoadingState>();
    // Linked, so the wait ends when the caller cancels as well as when a newer request for the
    // target clears this state.
    state->Cts.emplace(Engine::CancellationTokenSource::CreateLinked({cancellationToken}));
    state->Location = location;
    state->Request = setAssetObject;
    // The coroutine keeps its own token, because a newer request can return the state to the
    // memory pool during any of the waits below.
    const Engine::CancellationToken token = state->Cts->Token();
    State().loadingStates[target.Get()] = state;

    // After every wait: whether this component is still there. Once it is
    // not, nothing of it is touched again.
    const Engine::Handle<ResourceExtComponent> self(this);
    bool handedOn = false;  // the set-asset object reached an assignment or a load's callback
    try {
        // Suppose a load yields nothing while requests B and C wait for the same location. B
        // resumes first, finds nothing pooled, inserts the location and starts a load. C's insert
        // then fails, and it goes round again to wait for B instead of loading a second time.
        for (;;) {
            co_await TryWaitingLoading(location, token);
            // Leaves handedOn false, so the set-asset object is released at the end.
            if (!self || !IsCurrentRequest(target, setAssetObject)) break;
            if (_assetItemPool->CanSpawn(location)) {
                // Cancels this request's own token, which is harmless here because nothing waits
                // on it any more.
                ClearLoadingState(target.Get());
                Spawned(setAssetObject, location);
                handedOn = true;
                break;
            }
            // Another waiter may have started this location's load meanwhile: wait for it too.
            if (!_assetLoadingList.insert(location).second) continue;
            std::shared_ptr<Engine::Object> asset;
            try {
                asset = co_await ResourceModule()->LoadAssetAsync(location, assetType, token);
            } catch (...) {
                // Without this a failed load would leave the location marked as loading, and later
                // requests for it would wait without end.
                if (self) _assetLoadingList.erase(location);
                throw;
            }
            // The members are gone with the component, so only locals and process-wide state may
            // be used here.
            if (!self) {
                if (asset) GiveBack(asset);
                break;
            }
            // Needed for a null result, which reaches no callback. After a successful load
            // OnLoadAssetSuccess erases the name again, which does nothing.
            _assetLoadingList.erase(location);
            if (asset) {
                // The user data has to hold exactly an ISetAssetObject pointer, because any_cast
                // in the callback does not convert from a derived type.
                _loadAssetCallbacks->LoadAssetSuccess()(location, asset, 0, std::any(setAssetObject));
                handedOn = true;
            } else if (IsCurrentRequest(target, setAssetObject)) {
                ClearLoadingState(target.Get());
            }
            break;
        }
    } catch (const Engine::OperationCanceledException&) {
    } catch (const std::exception& e) {
        Log::Error("Failed to load asset '{0}': {1}", location, std::string(e.what()));
        if (self && IsCurrentRequest(target, setAssetObject)) ClearLoadingState(target.Get());
    }
    // The one release for requests that were superseded, cancelled or failed, or that lost their
    // target or component. Once handed on, the object belongs to the assignment list or the
    // callback, and releasing it here would return it twice.
    if (!handedOn) MemoryPool::Release(setAssetObject);
}

void ResourceExtComponent::OnLoadAssetSuccess(const std::string& assetName, std::shared_ptr<Engine::Object> asset,
                                              float, const std::any& userdata) {
    _assetLoadingList.erase(assetName);
    auto* setAssetObject = std::any_cast<ISetAssetObject*>(userdata);
    if (!asset) {
        Log::Error("Load failure asset type is {0}.", std::string("null"));
        MemoryPool::Release(setAssetObject);
        return;
    }
    const Engine::Handle<Engine::Component> target = setAssetObject->TargetObject();
    // The target was re-assigned or destroyed while the load ran, so both the asset's use and the
    // set-asset object go back and nothing is shown.
    if (!IsCurrentRequest(target, setAssetObject)) {
        ResourceModule()->UnloadAsset(asset);
        MemoryPool::Release(setAssetObject);
        return;
    }
    // Done before the assignment, so that the target no longer counts as pending when its asset is
    // set.
    ClearLoadingState(target.Get());
    const std::string& location = setAssetObject->Location();
    if (_assetItemPool->CanSpawn(location)) {
        // A synchronous request pooled this location while the load ran.
        ResourceModule()->UnloadAsset(asset);
        Spawned(setAssetObject, location);
        return;
    }
    _assetItemPool->Register(AssetItemObject::Create(location, asset), true);
    SetAsset(setAssetObject, asset);
}

void ResourceExtComponent::OnLoadAssetFailure(const std::string& assetName, LoadResourceStatus,
                                              const std::string& errormessage, const std::any& userdata) {
    _assetLoadingList.erase(assetName);
    // The pointer form of any_cast gives null for other user data instead of throwing, so the
    // error below is still logged.
    if (auto* const* setAssetObject = std::any_cast<ISetAssetObject*>(&userdata))
        ClearLoadingState((*setAssetObject)->TargetObject().Get());
    Log::Error("Can not load asset from '{0}' with error message '{1}'.", assetName, errormessage);
}

// Polls once per frame and returns at once if the location is not loading. It also returns
// normally when the component is destroyed, so callers must check their own handle before touching
// members.
Engine::Task<void> ResourceExtComponent::TryWaitingLoading(std::string location,
                                                           Engine::CancellationToken cancellationToken) {
    const Engine::Handle<ResourceExtComponent> self(this);
    while (self && _assetLoadingList.count(location))
        co_await Engine::NextFrame(Engine::FrameStage::Update, cancellationToken);
}

// Compares locations only, so it is also true for a different request of the same location. A
// request that must recognise itself needs IsCurrentRequest.
bool ResourceExtComponent::IsCurrentLocation(const Engine::Handle<Engine::Component>& target,
                                             const std::string& location) const {
    if (!target) return false;
    auto& states = State().loadingStates;
    auto found = states.find(target.Get());
    return found != states.end() && found->second->Location == location;
}

// Both names do the same work: this one discards whatever an earlier request left on the target,
// the other ends the caller's own request after it has checked that it is current.
void ResourceExtComponent::CancelAndCleanupOldRequest(const Engine::Component* target) { ReleaseState(target); }
void ResourceExtComponent::ClearLoadingState(const Engine::Component* target) { ReleaseState(target); }

Engine::Task<std::shared_ptr<Engine::Sprite>> ResourceExtComponent::GetSubSpriteImp(
    std::string location, std::string spriteName, Engine::CancellationToken cancellationToken) {
    const Engine::Handle<ResourceExtComponent> self(this);
    std::shared_ptr<Engine::Bundles::Package> package = Engine::Bundles::BundleSystem::DefaultPackage();
    if (!package || package->GetAssetInfo(location).IsInvalid())
        throw FrameworkException("Invalid location: " + location);
    // Lets an ordinary load of the same location finish before the sub-assets are requested.
    co_await TryWaitingLoading(location, cancellationToken);
    if (!self) throw Engine::OperationCanceledException();
    if (!_subAssetsHandles.count(location)) {
        std::shared_ptr<Engine::Bundles::SubAssetsHandle> handle =
            package->LoadSubAssetsAsync(location, Engine::TypeOf<Engine::Sprite>(), 0);
        while (!handle->IsDone()) co_await Engine::NextFrame(Engine::FrameStage::Update, cancellationToken);
        if (!self) throw Engine::OperationCanceledException();  // the handle goes with this frame
        // Another request may have stored one meanwhile; the first stays.
        if (!_subAssetsHandles.emplace(location, handle).second) handle->Dispose();
    }
    // The location has a handle by now, either found above or just stored, so the index operator
    // adds no empty entry.
    std::shared_ptr<Engine::Sprite> sprite = _subAssetsHandles[location]->GetSubAssetObject<Engine::Sprite>(spriteName);
    if (!sprite) throw FrameworkException("Invalid sprite name: " + spriteName);
    co_return sprite;
}

Engine::Task<void> ResourceExtComponent::SetSubSprite(Engine::Handle<Engine::Image> image, std::string location,
                                                      std::string spriteName, bool setNativeSize,
                                                      Engine::CancellationToken cancellationToken) {
    const Engine::Handle<ResourceExtComponent> self(this);
    std::shared_ptr<Engine::Sprite> sprite = co_await GetSubSpriteImp(location, spriteName, cancellationToken);
    // The target may have been destroyed during the load; then nothing is set and no reference is
    // counted.
    if (!self || !image) co_return;
    image->SetSprite(sprite);
    // After SetSprite, because the native size comes from the sprite the image shows.
    if (setNativeSize) image->SetNativeSize();
    AddReference(image->gameObject(), location);
}

Engine::Task<void> ResourceExtComponent::SetSubSprite(Engine::Handle<Engine::SpriteRenderer> spriteRenderer,
                                                      std::string location, std::string spriteName,
                                                      Engine::CancellationToken cancellationToken) {
    const Engine::Handle<ResourceExtComponent> self(this);
    std::shared_ptr<Engine::Sprite> sprite = co_await GetSubSpriteImp(location, spriteName, cancellationToken);
    if (!self || !spriteRenderer) co_return;
    spriteRenderer->SetSprite(sprite);
    AddReference(spriteRenderer->gameObject(), location);
}

void ResourceExtComponent::AddReference(Engine::GameObject& sceneObject, const std::string& location) {
    Engine::Handle<SubSpriteReference> marker = sceneObject.GetComponent<SubSpriteReference>();
    if (!marker) marker = sceneObject.AddComponent<SubSpriteReference>();
    // One count per marker: a second sprite of the same atlas on the object adds none.
    if (marker->Location() != location) ++_subSpriteReferences[location];
    // Comes after the comparison above, which needs the location the marker held until now. Two
    // sprites of one atlas on one object count 1, and a second object makes it 2.
    marker->Reference(location);
}

// Gives back one use of an atlas. With a count of 2 it stores 1 and keeps the handle; with a count
// of 1, or no count at all, it disposes the handle and forgets the location.
void ResourceExtComponent::DeleteReference(const std::string& location) {
    if (location.empty()) return;
    auto count = _subSpriteReferences.find(location);
    const std::int32_t left = count == _subSpriteReferences.end() ? 0 : count->second - 1;
    if (left > 0) {
        count->second = left;
        return;
    }
    if (auto handle = _subAssetsHandles.find(location); handle != _subAssetsHandles.end()) {
        handle->second->Dispose();
        _subAssetsHandles.erase(handle);
    }
    _subSpriteReferences.erase(location);
}

std::int32_t ResourceExtComponent::SubSpriteReferenceCount(const std::string& location) const {
    auto found = _subSpriteReferences.find(location);
    return found == _subSpriteReferences.end() ? 0 : found->second;
}

void ResourceExtComponent::ShutDownPool() {
    // Both quitting and destruction come here, and the null pointer makes the second call do
    // nothing. It also turns away requests made after the shut-down.
    if (!_assetItemPool) return;
    _assetItemPool = nullptr;
    // The entries are not unspawned one by one, since the whole pool is destroyed below.
    for (const LoadAssetObject& entry : _loadAssetObjectsLinkedList) MemoryPool::Release(entry.AssetObject);
    _loadAssetObjectsLinkedList.clear();
    IObjectPoolModule* pools = ModuleSystem::GetModule<IObjectPoolModule>();
    // Asked first because the pool module may no longer have the pool at this point.
    if (pools->HasObjectPool<AssetItemObject>(SetAssetPoolName))
        pools->DestroyObjectPool<AssetItemObject>(SetAssetPoolName);
}

void ResourceExtComponent::OnApplicationQuit() { ShutDownPool(); }

void ResourceExtComponent::OnDestroy() {
    auto& states = State().loadingStates;
    // The states live in process-wide storage and would outlive the component. Releasing them also
    // cancels the tokens of requests that still wait.
    for (auto& [target, state] : states) MemoryPool::Release(state);
    states.clear();
    ShutDownPool();
    // A component that started later may have taken the place, and it must stay registered.
    if (Instance() == this) SetInstance(nullptr);
}

void ResourceExtComponent::SerializeFields(Engine::FieldSerializer& fields) {
    fields.Field("checkCanReleaseInterval", checkCanReleaseInterval);
    fields.Field("autoReleaseInterval", autoReleaseInterval);
}

}  // namespace RovuzoVurozarur
