/*
 * Carries a loaded scene asset from its provider to the scene hooks. Provider completion leads to
 * HandOver, at once or, for a suspended load, through UnSuspend; HandOver calls the Load hook and
 * then lets the base class complete the handle. _loadedIntoScene records that the hand-over went
 * through, and both activation and unloading depend on it.
 */
#include "Engine/Bundles/SceneHandle.h"

#include "Engine/Assets/SceneAsset.h"
#include "Engine/Bundles/BundleSystem.h"
#include "Engine/Bundles/Loaders/AssetProvider.h"
#include "Engine/Bundles/OperationSystem.h"
#include "Engine/Bundles/PackageOperations.h"
#include "Engine/Core/Exception.h"

namespace Engine::Bundles {

SceneHandle::SceneHandle(std::shared_ptr<AssetProvider> provider, LoadSceneMode mode, bool suspendLoad)
    : HandleBase(std::move(provider)), _mode(mode), _suspended(suspendLoad) {}

SceneHandle::SceneHandle(AssetInfo info, std::string error, LoadSceneMode mode, bool suspendLoad)
    : HandleBase(std::move(info), std::move(error)), _mode(mode), _suspended(suspendLoad) {}

const std::string& SceneHandle::SceneName() const { return _sceneName.empty() ? GetAssetInfo().Address : _sceneName; }

std::shared_ptr<SceneAsset> SceneHandle::SceneObject() const {
    if (!IsValid() || Status() != OperationStatus::Succeeded) return nullptr;
    // Null as well when the main asset is not a scene.
    return std::dynamic_pointer_cast<SceneAsset>(_provider->Asset().Main);
}

void SceneHandle::OnProviderDone() {
    if (_suspended && IsValid() && Status() == OperationStatus::Succeeded) {
        SetProgress(0.9f);
        return;  // finished by UnSuspend
    }
    HandOver();
}

void SceneHandle::HandOver() {
    if (auto scene = SceneObject()) {
        _sceneName = scene->Name();  // the scene system names the scene after its asset
        const auto& hooks = BundleSystem::GetSceneHooks();
        try {
            if (hooks.Load) hooks.Load(*scene, _mode);
            // Stays false when the hook throws. The handle still completes below, but
            // ActivateScene then refuses and UnloadAsync skips the Unload hook.
            _loadedIntoScene = true;
        } catch (const Exception& e) {
            BundleSystem::LogError("Scene '" + GetAssetInfo().Address + "' could not be placed: " + e.what());
        }
    }
    HandleBase::OnProviderDone();
}

bool SceneHandle::UnSuspend() {
    if (!_suspended || !IsValid()) return false;
    _suspended = false;
    // If the provider is still loading, clearing the flag is enough, as OnProviderDone will then
    // hand over itself.
    if (_provider->IsDone()) HandOver();
    return true;
}

bool SceneHandle::ActivateScene() {
    const auto& hooks = BundleSystem::GetSceneHooks();
    if (!_loadedIntoScene || !IsValid() || !hooks.Activate) return false;
    return hooks.Activate(SceneName());
}

std::shared_ptr<UnloadSceneOperation> SceneHandle::UnloadAsync() {
    auto operation = std::make_shared<UnloadSceneOperation>();
    const bool loaded = _loadedIntoScene && IsValid();
    // Name and state are copied before Dispose gives the provider up, and the work below captures
    // the copies because it may run after this handle is gone.
    const std::string name = SceneName();
    _loadedIntoScene = false;
    Dispose();
    operation->_work = [loaded, name] {
        const auto& hooks = BundleSystem::GetSceneHooks();
        // A scene that is gone already (replaced by a single load) fails the unload.
        if (loaded && hooks.Unload && !hooks.Unload(name))
            throw Exception("Scene '" + name + "' could not be unloaded: it is not loaded.");
    };
    OperationSystem::Start(operation);
    return operation;
}

}  // namespace Engine::Bundles
