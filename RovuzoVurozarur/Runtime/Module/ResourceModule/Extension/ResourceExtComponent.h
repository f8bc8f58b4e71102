#pragma once
// ResourceExtComponent: puts sprites loaded by location onto UI images and
// sprite renderers with one call (SetSpriteExtensions.h), so that
//   - a target re-assigned before its previous load finished ends with the
//     sprite of the latest request; a superseded result goes straight back
//     to the resource module;
//   - a sprite many targets show is loaded once and held in "SetAssetPool"
//     (multi-spawn, capacity 16, expiry 60 s), one spawn per assignment;
//   - an assignment is given back at the release check after its target
//     shows something else (every checkCanReleaseInterval s of unscaled time);
//   - named sprites of an atlas keep one sub-assets handle per atlas alive
//     while a SubSpriteReference counts a use of it.
//
// A singleton scene component: it must be in a scene; the shell never makes
// it. Requests made before its start-up routine created the pool (a frame
// after it starts) do nothing. Requests for one location share one load:
// later ones wait until the first finished and then spawn the pooled item;
// one that finds that another waiter took the location meanwhile waits
// again rather than ending with its pending state left behind. A request
// clears only its own pending state, also when a newer one on the same
// target asks for the same location. An asynchronous load that finds its
// location pooled meanwhile (a synchronous request of it) shares that item
// and gives its own use back.
//
// An atlas marker (SubSpriteReference) counts one use of its atlas however
// many of the atlas's sprites its object has been given.
//
// The component may be destroyed while its requests wait (its scene
// unloaded): they then end without touching it, and what they loaded goes
// back to the resource module; atlas requests end cancelled.
//
// At quit and when destroyed it shuts "SetAssetPool" down first, so that
// its assets go back to the resource module while the asset pool still
// holds them.
//
// Serialized fields: "checkCanReleaseInterval", "autoReleaseInterval".
// Main thread only.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

#include "Engine/Assets/Sprite.h"
#include "Engine/Bundles/SubAssetsHandle.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/SpriteRenderer.h"
#include "Engine/Tasks/CancellationTokenSource.h"
#include "Engine/Tasks/Task.h"
#include "Engine/Ui/Image.h"
#include "RovuzoVurozarur/Runtime/Core/MemoryPool/IMemory.h"
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/IObjectPool.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/Extension/AssetItemObject.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/Extension/ISetAssetObject.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/IResourceModule.h"

namespace RovuzoVurozarur {

// An assignment made: the set-asset object and the asset set through it.
struct LoadAssetObject {
    ISetAssetObject* AssetObject;
    std::shared_ptr<Engine::Object> AssetTarget;
};

class ResourceExtComponent : public Engine::Behaviour {
public:
    // The pending request of a target (from the memory pool).
    class LoadingState final : public IMemory {
    public:
        std::optional<Engine::CancellationTokenSource> Cts;
        std::string Location;
        const ISetAssetObject* Request = nullptr;  // whose request it is
        void Clear() override;
    };

    static ResourceExtComponent* Instance();
    static void SetInstance(ResourceExtComponent* instance);
    static IResourceModule* ResourceModule();

    float checkCanReleaseInterval = 30;
    float autoReleaseInterval = 60;

    // Takes ownership of the set-asset object (it goes back to the memory
    // pool when its assignment is released, or at once when nothing is set).
    void SetAssetByResourcesSync(const Engine::Type& assetType, ISetAssetObject* setAssetObject);
    template <class T>
    void SetAssetByResourcesSync(ISetAssetObject* setAssetObject) {
        SetAssetByResourcesSync(Engine::TypeOf<T>(), setAssetObject);
    }
    // Fire-and-forget; the task ends when the assignment is made or given up.
    Engine::Task<void> SetAssetByResources(const Engine::Type& assetType, ISetAssetObject* setAssetObject,
                                           Engine::CancellationToken cancellationToken = {});
    template <class T>
    Engine::Task<void> SetAssetByResources(ISetAssetObject* setAssetObject,
                                           Engine::CancellationToken cancellationToken = {}) {
        return SetAssetByResources(Engine::TypeOf<T>(), setAssetObject, std::move(cancellationToken));
    }
    Engine::Task<void> SetSubSprite(Engine::Handle<Engine::Image> image, std::string location, std::string spriteName,
                                    bool setNativeSize = false, Engine::CancellationToken cancellationToken = {});
    Engine::Task<void> SetSubSprite(Engine::Handle<Engine::SpriteRenderer> spriteRenderer, std::string location,
                                    std::string spriteName, Engine::CancellationToken cancellationToken = {});
    // Fails with FrameworkException "Invalid location: ..." or "Invalid sprite name: ...".
    Engine::Task<std::shared_ptr<Engine::Sprite>> GetSubSpriteImp(std::string location, std::string spriteName,
                                                                  Engine::CancellationToken cancellationToken = {});

    void SetAsset(ISetAssetObject* setAssetObject, const std::shared_ptr<Engine::Object>& assetObject);
    void ReleaseUnused();
    Engine::Task<void> TryWaitingLoading(std::string location, Engine::CancellationToken cancellationToken = {});
    void CancelAndCleanupOldRequest(const Engine::Component* target);
    void ClearLoadingState(const Engine::Component* target);
    bool IsCurrentLocation(const Engine::Handle<Engine::Component>& target, const std::string& location) const;
    void AddReference(Engine::GameObject& sceneObject, const std::string& location);
    void DeleteReference(const std::string& location);
    void InitializedResources();
    void OnLoadAssetSuccess(const std::string& assetName, std::shared_ptr<Engine::Object> asset, float duration,
                            const std::any& userdata);
    void OnLoadAssetFailure(const std::string& assetName, LoadResourceStatus status, const std::string& errormessage,
                            const std::any& userdata);

    // For inspection.
    IObjectPool<AssetItemObject>* AssetItemPool() const { return _assetItemPool; }
    size_t AssignmentCount() const { return _loadAssetObjectsLinkedList.size(); }
    static size_t PendingCount();
    std::int32_t SubSpriteReferenceCount(const std::string& location) const;
    bool HoldsSubAssets(const std::string& location) const { return _subAssetsHandles.count(location) != 0; }

    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;
    void SerializeFields(Engine::FieldSerializer& fields) override;

private:
    Engine::Task<void> StartUp();
    void ShutDownPool();
    void Spawned(ISetAssetObject* setAssetObject, const std::string& location);

    std::set<std::string> _assetLoadingList;
    float _checkCanReleaseTime = 0;
    std::list<LoadAssetObject> _loadAssetObjectsLinkedList;
    IObjectPool<AssetItemObject>* _assetItemPool = nullptr;
    std::optional<LoadAssetCallbacks> _loadAssetCallbacks;
    std::map<std::string, std::shared_ptr<Engine::Bundles::SubAssetsHandle>> _subAssetsHandles;
    std::map<std::string, std::int32_t> _subSpriteReferences;
};

}  // namespace RovuzoVurozarur
