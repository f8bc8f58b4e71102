#pragma once
// The handle of a scene load. The scene asset is handed to the scene system
// through the package system's scene hooks when it is loaded, or, for a load
// started suspended, when UnSuspend is called; until then the handle stays
// at 90 % progress and not done.
//
// Main thread only, like every handle (HandleBase).
#include <memory>
#include <string>

#include "Engine/Bundles/HandleBase.h"
#include "Engine/Bundles/SceneHooks.h"

namespace Engine {
class SceneAsset;
}

namespace Engine::Bundles {

class UnloadSceneOperation;

class SceneHandle : public HandleBase {
public:
    SceneHandle(std::shared_ptr<AssetProvider> provider, LoadSceneMode mode, bool suspendLoad);
    SceneHandle(AssetInfo info, std::string error, LoadSceneMode mode, bool suspendLoad);

    LoadSceneMode SceneMode() const { return _mode; }
    const std::string& SceneName() const;
    std::shared_ptr<SceneAsset> SceneObject() const;
    bool IsSuspended() const { return _suspended; }

    // Lets a suspended load finish; false when there is nothing to resume.
    bool UnSuspend();
    // Asks the scene system to make the scene active; false without a loaded
    // scene or without a scene system.
    bool ActivateScene();
    // Removes the scene from the scene system and gives the asset back; the
    // operation fails when the scene system no longer had the scene.
    std::shared_ptr<UnloadSceneOperation> UnloadAsync();

private:
    void OnProviderDone() override;
    void HandOver();

    LoadSceneMode _mode;
    bool _suspended;
    bool _loadedIntoScene = false;
    std::string _sceneName;  // the scene's own name once handed over
};

}  // namespace Engine::Bundles
