/*
 * Binds the three scene hooks to SceneManager, with the asset's name, given at load, as the key by
 * which the other two find the scene again.
 */
#include "Engine/Bundles/SceneManagerHooks.h"

#include "Engine/Assets/SceneAsset.h"
#include "Engine/Core/Exception.h"
#include "Engine/Scene/SceneDocument.h"
#include "Engine/Scene/SceneManager.h"

namespace Engine::Bundles {

SceneHooks SceneManagerHooks() {
    SceneHooks hooks;
    hooks.Load = [](const SceneAsset& scene, LoadSceneMode mode) {
        // Parsing comes first, so an exception over bad text leaves before SceneManager is asked
        // to load anything.
        nlohmann::json document = Detail::SceneDocument::ParseText(scene.Json(), "Scene '" + scene.Name() + "'");
        SceneManager::LoadSceneFromDocument(scene.Name(), {}, document, mode);
    };
    hooks.Activate = [](const std::string& sceneName) {
        return SceneManager::SetActiveScene(SceneManager::GetSceneByName(sceneName));
    };
    hooks.Unload = [](const std::string& sceneName) {
        return SceneManager::UnloadScene(SceneManager::GetSceneByName(sceneName));
    };
    return hooks;
}

}  // namespace Engine::Bundles
