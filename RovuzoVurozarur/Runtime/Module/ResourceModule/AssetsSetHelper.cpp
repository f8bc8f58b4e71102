/*
 * Loads a material and puts it on a render target, with one template doing the work for all target
 * kinds. Each public function supplies a small lambda that calls the right setter, and Set adds
 * the checks, the load and the tie to the target's scene object. The module comes from a
 * process-wide cache that is renewed when the module system's generation changes. Both load paths
 * end in the same two steps, assign and then tie, but they treat a missing material differently.
 */
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/AssetsSetHelper.h"

#include <cstdint>
#include <functional>
#include <memory>

#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/AssetsReference.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/IResourceModule.h"

namespace RovuzoVurozarur::AssetsSetHelper {

namespace {

using MaterialPtr = std::shared_ptr<Engine::Material>;

struct ModuleCache {
    IResourceModule* resourceManager = nullptr;
    std::uint64_t generation = 0;
};

// The module, fetched on first use and again after a shut-down of the module system.
IResourceModule& CheckResourceManager() {
    static ModuleCache& cache = *new ModuleCache();  // leaked: ProcessState.h
    // The pointer alone can't show that its module is gone, so the generation is compared too. A
    // null result is stored as well, but the null test makes the next call ask again.
    if (!cache.resourceManager || cache.generation != ModuleSystem::Generation()) {
        cache.resourceManager = ModuleSystem::GetModule<IResourceModule>();
        cache.generation = ModuleSystem::Generation();
    }
    if (!cache.resourceManager) throw FrameworkException("resourceModule is null.");
    return *cache.resourceManager;
}

// Loads the material and hands it to `assign` on the target, tying it to the
// target's object; `alive` says whether the target still exists.
template <class Target>
void Set(Engine::Handle<Target> target, const std::string& location, bool isAsync, const std::string& packageName,
         std::function<void(Target&, const MaterialPtr&)> assign) {
    // Tested before the module is fetched or a load begins, so a missing target leaves no loaded
    // material to give back.
    if (!target) throw FrameworkException("SetSprite failed. Because image is null.");
    IResourceModule& module = CheckResourceManager();
    if (!isAsync) {
        MaterialPtr material = module.LoadAsset<Engine::Material>(location, packageName);
        assign(*target, material);
        // The explicit template argument picks the overload that appends to the list of further
        // assets, not the one that sets the source template. Two materials set on one object thus
        // make two entries, and both stay held until the object is destroyed.
        AssetsReference::Ref<Engine::Material>(material, Engine::Handle<Engine::GameObject>(&target->gameObject()),
                                               &module);
        return;
    }
    module.LoadAsset<Engine::Material>(
        location,
        [target, assign, &module](MaterialPtr material) {
            if (!material) return;
            if (!target) {
                // No component is left to give this load back later, so it is balanced here.
                module.UnloadAsset(material);
                return;
            }
            assign(*target, material);
            AssetsReference::Ref<Engine::Material>(material, Engine::Handle<Engine::GameObject>(&target->gameObject()),
                                                   &module);
        },
        packageName);
}

}  // namespace

void SetMaterial(Engine::Handle<Engine::Image> image, const std::string& location, bool isAsync,
                 const std::string& packageName) {
    Set<Engine::Image>(image, location, isAsync, packageName,
                       [](Engine::Image& target, const MaterialPtr& material) { target.SetMaterial(material); });
}

void SetMaterial(Engine::Handle<Engine::SpriteRenderer> spriteRenderer, const std::string& location, bool isAsync,
                 const std::string& packageName) {
    Set<Engine::SpriteRenderer>(
        spriteRenderer, location, isAsync, packageName,
        [](Engine::SpriteRenderer& target, const MaterialPtr& material) { target.SetMaterial(material); });
}

void SetMaterial(Engine::Handle<Engine::MeshRenderer> meshRenderer, const std::string& location, bool needInstance,
                 bool isAsync, const std::string& packageName) {
    Set<Engine::MeshRenderer>(
        meshRenderer, location, isAsync, packageName,
        [needInstance](Engine::MeshRenderer& target, const MaterialPtr& material) {
            // The copy is made from the loaded material, but Set still ties the loaded one, since
            // that is what the pool counts. The null test matters on the synchronous path, where a
            // failed load reaches this lambda and dereferencing it would crash.
            target.SetMaterial(needInstance && material ? std::make_shared<Engine::Material>(*material) : material);
        });
}

// Offers no copy: the renderer receives the loaded material object itself, through its shared
// setter.
void SetSharedMaterial(Engine::Handle<Engine::MeshRenderer> meshRenderer, const std::string& location, bool isAsync,
                       const std::string& packageName) {
    Set<Engine::MeshRenderer>(
        meshRenderer, location, isAsync, packageName,
        [](Engine::MeshRenderer& target, const MaterialPtr& material) { target.SetSharedMaterial(material); });
}

}  // namespace RovuzoVurozarur::AssetsSetHelper
