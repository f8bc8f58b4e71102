/*
 * Keeps a scene object's held assets and hands them back to the resource module when the object is
 * destroyed. The tying calls check their source, store the module in state shared by every
 * component, then fill either the single template slot or the list of further assets. OnDestroy
 * empties both, with CheckInit deciding whether there is still a module to give back to. Awake
 * consults the shared owner map to drop references that came along with a copied object.
 */
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/AssetsReference.h"

#include <cstdint>
#include <unordered_map>

#include "Engine/Scene/ComponentKind.h"
#include "Engine/Scene/ObjectTemplate.h"
#include "Engine/Scene/Objects.h"
#include "Engine/Scene/TrackedObject.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/IResourceModule.h"

namespace RovuzoVurozarur {

ENGINE_REGISTER_COMPONENT(AssetsReference, Engine::Behaviour);

namespace {

constexpr const char* kMissingTemplate = "Source template is missing.";
constexpr const char* kSceneObjectTemplate = "Source template is a scene object, not a template asset.";

// The module pointer is only meaningful together with the generation it was stored under, so
// SetModule writes the two as a pair.
struct SharedState {
    IResourceModule* resourceModule = nullptr;
    std::uint64_t moduleGeneration = 0;
    // Scene object's instance id -> instance id of its original component.
    std::unordered_map<int, int> originalRefs;
};

SharedState& Shared() {
    static SharedState& state = *new SharedState();  // leaked: ProcessState.h
    return state;
}

}  // namespace

// The cast tells scene objects, which derive from TrackedObject, from loaded assets. Only the
// latter can be given back to the asset pool.
void AssetsReference::CheckTemplate(const std::shared_ptr<Engine::Object>& source) {
    if (!source) throw FrameworkException(kMissingTemplate);
    if (dynamic_cast<const Engine::TrackedObject*>(source.get())) throw FrameworkException(kSceneObjectTemplate);
}

// Null is accepted: it empties the shared slot for all components, and CheckInit then fetches the
// module from the module system when it is next needed.
void AssetsReference::SetModule(IResourceModule* resourceModule) {
    Shared().resourceModule = resourceModule;
    Shared().moduleGeneration = ModuleSystem::Generation();
}

Engine::Handle<AssetsReference> AssetsReference::Instantiate(const std::shared_ptr<Engine::Object>& source,
                                                             Engine::Transform* parent,
                                                             IResourceModule* resourceModule) {
    // Both checks come before the engine call, so a bad source throws without leaving a new
    // instance in the scene.
    CheckTemplate(source);
    auto objectTemplate = std::dynamic_pointer_cast<Engine::ObjectTemplate>(source);
    if (!objectTemplate) throw FrameworkException("Source template is not a template of scene objects.");
    Engine::Handle<Engine::GameObject> instance = Engine::Instantiate(*objectTemplate, parent);
    Engine::Handle<AssetsReference> reference = instance->AddComponent<AssetsReference>();
    reference->Ref(source, resourceModule);
    return reference;
}

AssetsReference& AssetsReference::Ref(const std::shared_ptr<Engine::Object>& source, IResourceModule* resourceModule) {
    CheckTemplate(source);
    SetModule(resourceModule);
    sourceTemplate = source;
    // The first component to tie a template stays the owner, because try_emplace leaves an
    // existing entry alone. If component 11 on object 10 is recorded, a later call from component
    // 12 on that object keeps 10 -> 11, and IsOriginalInstance is false for 12.
    Shared().originalRefs.try_emplace(gameObject().GetInstanceID(), GetInstanceID());
    return *this;
}

Engine::Handle<AssetsReference> AssetsReference::Ref(const std::shared_ptr<Engine::Object>& source,
                                                     Engine::Handle<Engine::GameObject> instance,
                                                     IResourceModule* resourceModule) {
    // Checked here as well as in the member call, so that a bad source throws before TakeOrAdd can
    // add a component to the instance.
    CheckTemplate(source);
    Engine::Handle<AssetsReference> reference = TakeOrAdd(instance);
    reference->Ref(source, resourceModule);
    return reference;
}

AssetsReference& AssetsReference::RefAsset(std::shared_ptr<Engine::Object> source, IResourceModule* resourceModule) {
    if (!source) throw FrameworkException(kMissingTemplate);
    SetModule(resourceModule);
    // Duplicates are kept on purpose of the count: the same asset tied twice makes two entries and
    // so two UnloadAsset calls.
    refAssetInfoList.emplace_back(std::move(source));
    return *this;
}

Engine::Handle<AssetsReference> AssetsReference::RefAsset(std::shared_ptr<Engine::Object> source,
                                                          Engine::Handle<Engine::GameObject> instance,
                                                          IResourceModule* resourceModule) {
    if (!source) throw FrameworkException(kMissingTemplate);
    Engine::Handle<AssetsReference> reference = TakeOrAdd(instance);
    reference->RefAsset(std::move(source), resourceModule);
    return reference;
}

// Reuses a component already on the object, so repeated calls gather their assets in one list.
Engine::Handle<AssetsReference> AssetsReference::TakeOrAdd(Engine::Handle<Engine::GameObject> instance) {
    if (!instance) throw FrameworkException("Instance is invalid.");
    Engine::Handle<AssetsReference> reference = instance->GetComponent<AssetsReference>();
    return reference ? reference : instance->AddComponent<AssetsReference>();
}

bool AssetsReference::IsOriginalInstance() const {
    auto found = Shared().originalRefs.find(gameObject().GetInstanceID());
    return found != Shared().originalRefs.end() && found->second == GetInstanceID();
}

void AssetsReference::ClearCloneReferences() {
    sourceTemplate.reset();
    refAssetInfoList.clear();
}

// A copy has an instance id of its own that is not in the map, so its copied references are
// dropped without UnloadAsset. Giving them back would release uses that the original still holds.
// On a freshly added component both fields are empty and the clearing changes nothing.
void AssetsReference::Awake() {
    if (!IsOriginalInstance()) ClearCloneReferences();
}

IResourceModule* AssetsReference::CheckInit() {
    SharedState& shared = Shared();
    // The stale case must be tested before the fetch below, otherwise assets of the old module
    // system would be given back to a new one. The old pointer is compared with null only, never
    // followed.
    if (shared.resourceModule && shared.moduleGeneration != ModuleSystem::Generation()) return nullptr;
    if (!shared.resourceModule) SetModule(ModuleSystem::GetModule<IResourceModule>());
    if (!shared.resourceModule) throw FrameworkException("resourceModule is null.");
    return shared.resourceModule;
}

void AssetsReference::CheckRelease() {
    if (!sourceTemplate) return;
    // Emptying the member first makes a second call do nothing, while the local keeps the asset
    // alive during UnloadAsset.
    std::shared_ptr<Engine::Object> source = std::move(sourceTemplate);
    if (IResourceModule* module = CheckInit()) module->UnloadAsset(source);
}

void AssetsReference::ReleaseRefAssetInfoList() {
    std::vector<AssetsRefInfo> list = std::move(refAssetInfoList);
    // A moved-from vector has no guaranteed content, so it is cleared explicitly.
    refAssetInfoList.clear();
    if (list.empty()) return;
    IResourceModule* module = CheckInit();
    if (!module) return;
    for (const auto& info : list) module->UnloadAsset(info.refAsset);
}

void AssetsReference::OnDestroy() {
    // A component that holds nothing leaves before CheckInit, which could otherwise throw for want
    // of a module.
    if (!sourceTemplate && refAssetInfoList.empty()) return;
    // Run for its exception: with no module to be had, it throws before either field has been
    // emptied.
    CheckInit();
    CheckRelease();
    ReleaseRefAssetInfoList();
}

void AssetsReference::ResetForTests() { Shared() = SharedState(); }

}  // namespace RovuzoVurozarur
