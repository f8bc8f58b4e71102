#pragma once
// Loads and unloads scenes, and knows the scenes of the build.
//
// The build's scene list comes from the app's boot settings: paths of scene
// files relative to a folder, build index 0 being the boot scene. A scene's
// name is its file name without the extension ("Scenes/Launch.json" is
// "Launch"). Loads are synchronous: the scene's objects are awake and
// enabled when the call returns, and start in the next Update stage.
//
// A single load first destroys every object of every loaded scene, except
// those kept by DontDestroyOnLoad, then makes the new scene the active one.
// An additive load adds the scene and leaves the active scene as it is.
// New objects go to the active scene. Main thread only.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Scene/LoadSceneMode.h"
#include "Engine/Scene/Scene.h"

namespace Engine {

class SceneManager {
public:
    static void SetBuildScenes(std::string folder, std::vector<std::string> paths);
    static int SceneCountInBuildSettings();
    // Empty when the index is out of range.
    static std::string GetScenePathByBuildIndex(int buildIndex);
    static std::string GetSceneNameByBuildIndex(int buildIndex);

    // A build scene by name or path. Exception when there is no such scene or
    // its file cannot be read, FormatException when the file is malformed;
    // either way nothing changes (a single load destroys nothing).
    static Scene LoadScene(std::string_view nameOrPath, LoadSceneMode mode = LoadSceneMode::Single);
    static Scene LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // A scene from a document loaded elsewhere (a content package); build index -1.
    static Scene LoadSceneFromDocument(std::string name, std::string path, const nlohmann::json& document,
                                       LoadSceneMode mode = LoadSceneMode::Single);
    // Destroys the scene's objects at once; false for a scene that is not loaded.
    static bool UnloadScene(Scene scene);

    static Scene GetActiveScene();
    // False for a scene that is not loaded.
    static bool SetActiveScene(Scene scene);
    static int SceneCount();  // loaded scenes, without the DontDestroyOnLoad scene
    static Scene GetSceneAt(int index);
    static Scene GetSceneByName(std::string_view name);  // not valid when none is loaded

    // Forgets the build list. Tests only.
    static void Reset();
};

}  // namespace Engine
