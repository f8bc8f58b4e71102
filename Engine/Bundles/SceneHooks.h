#pragma once
// How loaded scenes reach the engine's scene system. The package system loads
// a scene asset (its JSON text) and hands it over through these hooks; the
// scene system builds, activates and destroys the scene's objects. Without
// hooks a scene handle still loads and exposes the scene asset. The package
// system starts with hooks onto the engine's SceneManager (SceneManagerHooks);
// tests may install their own.
//
// Installed and called on the main thread.
#include <functional>
#include <string>

#include "Engine/Scene/LoadSceneMode.h"

namespace Engine {
class SceneAsset;
}

namespace Engine::Bundles {

using Engine::LoadSceneMode;

struct SceneHooks {
    std::function<void(const SceneAsset& scene, LoadSceneMode mode)> Load;
    // Makes the loaded scene the active one; answers whether it could.
    std::function<bool(const std::string& sceneName)> Activate;
    // Removes the scene; answers whether it was loaded (a single load may
    // already have replaced it).
    std::function<bool(const std::string& sceneName)> Unload;
};

}  // namespace Engine::Bundles
