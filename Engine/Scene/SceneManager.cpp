/*
 * Turns a name, path, build index or parsed document into a loaded scene, and leaves the scene
 * bookkeeping to SceneRuntime. The LoadScene overloads resolve their argument against the build
 * list, while LoadSceneFromDocument bypasses it; all of them end in LoadDocument, which reads the
 * objects detached, unloads if asked, adds the scene and then places the roots. The build list is
 * the only state kept here, and SetBuildScenes has to fill it before a load by name or index can
 * succeed.
 */
#include "Engine/Scene/SceneManager.h"

#include <filesystem>

#include "Engine/Core/Exception.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/SceneDocument.h"
#include "Engine/Scene/SceneRuntime.h"

namespace Engine {
namespace {

struct BuildSettings {
    std::string folder;
    std::vector<std::string> paths;
};

BuildSettings& Build() {
    static BuildSettings& settings = *new BuildSettings();  // leaked: ProcessState.h
    return settings;
}

// Drops the folders and the last extension only: "Scenes/Intro.v2.json" gives "Intro.v2".
std::string NameOfPath(const std::string& path) { return std::filesystem::path(path).stem().string(); }

Scene LoadDocument(std::string name, std::string path, int buildIndex, const nlohmann::json& document,
                   LoadSceneMode mode) {
    // Read everything before touching the loaded scenes, so that a bad file changes nothing.
    std::vector<Detail::DetachedObject> roots = Detail::SceneDocument::ReadScene(document, path.empty() ? name : path);
    // LoadedScenes returns its own vector, so UnloadScene can erase from the runtime's list during
    // this loop. The keep-alive scene is not in it and survives.
    if (mode == LoadSceneMode::Single)
        for (Detail::SceneData* old : Detail::SceneRuntime::LoadedScenes()) Detail::SceneRuntime::UnloadScene(old->Id);
    Detail::SceneData& scene = Detail::SceneRuntime::AddScene(std::move(name), std::move(path), buildIndex);
    Scene result = Detail::SceneRuntime::ToScene(scene);
    // An additive load also becomes active when nothing else is. This comes before placing the
    // roots, so their Awake callbacks already see the right active scene.
    if (mode == LoadSceneMode::Single || !Detail::SceneRuntime::HasActiveScene())
        Detail::SceneRuntime::SetActiveScene(scene.Id);
    for (auto& root : roots) {
        // A callback of an earlier root may have unloaded the scene again.
        Detail::SceneData* target = Detail::SceneRuntime::FindScene(result.handle());
        if (!target) break;
        Detail::SceneRuntime::Place(*root.release(), *target, nullptr);
    }
    return result;
}

// The index must be in range; both callers see to that. An absolute path in the list replaces the
// folder when the two are joined.
Scene LoadBuildScene(int buildIndex, LoadSceneMode mode) {
    const BuildSettings& build = Build();
    const std::string& path = build.paths[buildIndex];
    std::string file = (std::filesystem::path(build.folder) / path).string();
    return LoadDocument(NameOfPath(path), path, buildIndex, Detail::SceneDocument::ParseFile(file), mode);
}

}  // namespace

void SceneManager::SetBuildScenes(std::string folder, std::vector<std::string> paths) {
    Build() = BuildSettings{std::move(folder), std::move(paths)};
}

int SceneManager::SceneCountInBuildSettings() { return static_cast<int>(Build().paths.size()); }

std::string SceneManager::GetScenePathByBuildIndex(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= SceneCountInBuildSettings()) return {};
    return Build().paths[buildIndex];
}

std::string SceneManager::GetSceneNameByBuildIndex(int buildIndex) {
    std::string path = GetScenePathByBuildIndex(buildIndex);
    return path.empty() ? std::string() : NameOfPath(path);
}

Scene SceneManager::LoadScene(std::string_view nameOrPath, LoadSceneMode mode) {
    const auto& paths = Build().paths;
    // The lowest build index wins. With "A/Main.json" and "B/Main.json" in the list, "Main" loads
    // index 0, and index 1 needs its full path.
    for (size_t i = 0; i < paths.size(); ++i)
        if (paths[i] == nameOrPath || NameOfPath(paths[i]) == nameOrPath)
            return LoadBuildScene(static_cast<int>(i), mode);
    throw Exception("Scene '" + std::string(nameOrPath) + "' is not among the scenes of the build.");
}

Scene SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    if (buildIndex < 0 || buildIndex >= SceneCountInBuildSettings())
        throw Exception("Scene with build index " + std::to_string(buildIndex) +
                        " is not among the scenes of the build.");
    return LoadBuildScene(buildIndex, mode);
}

Scene SceneManager::LoadSceneFromDocument(std::string name, std::string path, const nlohmann::json& document,
                                          LoadSceneMode mode) {
    return LoadDocument(std::move(name), std::move(path), -1, document, mode);
}

bool SceneManager::UnloadScene(Scene scene) {
    // The keep-alive scene is refused here, although SceneRuntime::UnloadScene itself would accept
    // it.
    if (!scene.IsValid() || Detail::SceneRuntime::IsKeepAliveScene(scene.handle())) return false;
    Detail::SceneRuntime::UnloadScene(scene.handle());
    return true;
}

// Not a pure query: with no scene loaded, the runtime adds an empty "Untitled" scene, and
// SceneCount goes from 0 to 1.
Scene SceneManager::GetActiveScene() { return Detail::SceneRuntime::ToScene(Detail::SceneRuntime::ActiveScene()); }

bool SceneManager::SetActiveScene(Scene scene) { return Detail::SceneRuntime::SetActiveScene(scene.handle()); }

int SceneManager::SceneCount() { return static_cast<int>(Detail::SceneRuntime::LoadedScenes().size()); }

Scene SceneManager::GetSceneAt(int index) {
    // Indices follow load order, so unloading a scene shifts the later ones down by one.
    auto scenes = Detail::SceneRuntime::LoadedScenes();
    if (index < 0 || index >= static_cast<int>(scenes.size())) return {};
    return Detail::SceneRuntime::ToScene(*scenes[index]);
}

Scene SceneManager::GetSceneByName(std::string_view name) {
    // Among scenes of the same name, the one loaded first is returned.
    for (Detail::SceneData* scene : Detail::SceneRuntime::LoadedScenes())
        if (scene->Name == name) return Detail::SceneRuntime::ToScene(*scene);
    return {};
}

void SceneManager::Reset() { Build() = BuildSettings{}; }

}  // namespace Engine
