#pragma once
// AssetsReference: ties the give-back of loaded assets to the life of a
// scene object. The component on an instance remembers the template it was
// made from and any further assets the instance uses, each held once in the
// resource module's asset pool, and gives each back once (UnloadAsset) when
// the instance is destroyed. LoadInstance and LoadInstanceAsync make their
// instances through Instantiate.
//
// Only the original owner gives anything back: the first component that
// tied a template to its scene object is recorded, by the object's instance
// id (never reused), and a component woken on a copy of that object (made by
// instantiating the instance) starts empty.
//
// The module reference is shared by all components; one taken from a module
// system that has since shut down is dropped (its pool and assets are gone
// with it), and a component destroyed then gives nothing back.
//
// Main thread only.
#include <memory>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Handle.h"

namespace Engine {
class Transform;
}

namespace RovuzoVurozarur {

class IResourceModule;

struct AssetsRefInfo {
    explicit AssetsRefInfo(std::shared_ptr<Engine::Object> asset)
        : instanceId(asset ? asset->GetInstanceID() : 0), refAsset(std::move(asset)) {}

    int instanceId;
    std::shared_ptr<Engine::Object> refAsset;
};

class AssetsReference final : public Engine::Behaviour {
public:
    // Instantiates the template `source` under `parent` and ties it to the
    // new instance. A missing source, a scene object or an asset that is no
    // template throws FrameworkException.
    static Engine::Handle<AssetsReference> Instantiate(const std::shared_ptr<Engine::Object>& source,
                                                       Engine::Transform* parent = nullptr,
                                                       IResourceModule* resourceModule = nullptr);

    // Ties the template `source` to this component's scene object. A missing
    // source or a scene object throws FrameworkException.
    AssetsReference& Ref(const std::shared_ptr<Engine::Object>& source, IResourceModule* resourceModule = nullptr);
    static Engine::Handle<AssetsReference> Ref(const std::shared_ptr<Engine::Object>& source,
                                               Engine::Handle<Engine::GameObject> instance,
                                               IResourceModule* resourceModule = nullptr);
    // Ties one more held use of `source`; given back once per call. A missing
    // source throws FrameworkException.
    template <class T>
    AssetsReference& Ref(const std::shared_ptr<T>& source, IResourceModule* resourceModule = nullptr) {
        return RefAsset(std::static_pointer_cast<Engine::Object>(source), resourceModule);
    }
    template <class T>
    static Engine::Handle<AssetsReference> Ref(const std::shared_ptr<T>& source,
                                               Engine::Handle<Engine::GameObject> instance,
                                               IResourceModule* resourceModule = nullptr) {
        return RefAsset(std::static_pointer_cast<Engine::Object>(source), instance, resourceModule);
    }

    const std::shared_ptr<Engine::Object>& SourceTemplate() const { return sourceTemplate; }
    const std::vector<AssetsRefInfo>& RefAssetInfoList() const { return refAssetInfoList; }

    void Awake() override;
    void OnDestroy() override;

    // Forgets the shared module and the original owners. Tests only.
    static void ResetForTests();

private:
    AssetsReference& RefAsset(std::shared_ptr<Engine::Object> source, IResourceModule* resourceModule);
    static Engine::Handle<AssetsReference> RefAsset(std::shared_ptr<Engine::Object> source,
                                                    Engine::Handle<Engine::GameObject> instance,
                                                    IResourceModule* resourceModule);
    static Engine::Handle<AssetsReference> TakeOrAdd(Engine::Handle<Engine::GameObject> instance);
    static void CheckTemplate(const std::shared_ptr<Engine::Object>& source);
    static void SetModule(IResourceModule* resourceModule);
    // The module to give back to; none when the module system shut down
    // since it was taken. Throws "resourceModule is null." when there is none
    // to take.
    static IResourceModule* CheckInit();
    void CheckRelease();
    bool IsOriginalInstance() const;
    void ClearCloneReferences();
    void ReleaseRefAssetInfoList();

    std::shared_ptr<Engine::Object> sourceTemplate;
    std::vector<AssetsRefInfo> refAssetInfoList;
};

}  // namespace RovuzoVurozarur
