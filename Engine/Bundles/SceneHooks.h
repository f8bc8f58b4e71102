#pragma once
// How loaded scenes reach the engine's scene system. The package system loads
// a scene asset (its JSON text) and hands it over through these hooks; the
// scene system builds, activates and destroys the scene's objects. Without
// hooks a scene handle still loads and exposes the scene asset.
//
// Installed and called on the main thread.
#include <functional>
#include <string>

namespace Engine {
class SceneAsset;
}

namespace Engine::Bundles {

enum class LoadSceneMode { Single = 0, Additive = 1 };

struct SceneHooks {
    std::function<void(const SceneAsset& scene, LoadSceneMode mode)> Load;
    // Makes the loaded scene the active one; answers whether it could.
    std::function<bool(const std::string& sceneName)> Activate;
    std::function<void(const std::string& sceneName)> Unload;
};

}  // namespace Engine::Bundles
