#pragma once
// ISceneModule: the game's scenes from the content packages. One main scene
// (a Single load, replacing every loaded scene) and any number of sub-scenes
// (Additive loads), each known by its location in the default package.
// Served by SceneModule (ModuleSystem::GetModule<ISceneModule>()).
//
// Work on one location never overlaps: a load or unload of a location that
// is still being handled is refused. The awaitable forms report refusals
// through their tasks, the callback forms by not calling back.
//
// Main thread only; completions and progress arrive on later frames.
#include <cstdint>
#include <functional>
#include <string>

#include "Engine/Scene/LoadSceneMode.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Tasks/Task.h"

namespace RovuzoVurozarur {

class ISceneModule {
public:
    using ProgressCallback = std::function<void(float progress)>;

    virtual ~ISceneModule() = default;

    virtual const std::string& CurrentMainSceneName() const = 0;
    // The loaded scene. A location already being handled logs "Could not load
    // scene while loading. Scene: <location>" and answers an empty scene; a
    // main load while the main scene still loads, or a sub-scene already
    // loaded, fails the task with FrameworkException. A progress callback
    // gets a first value at once and one per frame until the load is done.
    virtual Engine::Task<Engine::Scene> LoadSceneAsync(const std::string& location,
                                                       Engine::LoadSceneMode sceneMode = Engine::LoadSceneMode::Single,
                                                       bool suspendLoad = false, std::uint32_t priority = 100,
                                                       bool gcCollect = true,
                                                       ProgressCallback progressCallBack = {}) = 0;
    // The callback form; the two task failures above are refused silently.
    virtual void LoadScene(const std::string& location, Engine::LoadSceneMode sceneMode = Engine::LoadSceneMode::Single,
                           bool suspendLoad = false, std::uint32_t priority = 100,
                           std::function<void(Engine::Scene)> callBack = {}, bool gcCollect = true,
                           ProgressCallback progressCallBack = {}) = 0;
    virtual bool ActivateScene(const std::string& location) = 0;
    // Lets a load started with suspendLoad finish.
    virtual bool UnSuspend(const std::string& location) = 0;
    // Whether the active scene is the current main scene.
    virtual bool IsMainScene(const std::string& location) = 0;
    // True once the sub-scene is unloaded. False for a location that is not a
    // recorded sub-scene, one being handled, one whose scene is gone ("Could
    // not unload Scene while not loaded. Scene: <location>" logged) and when
    // the unload itself fails; the sub-scene then stays recorded.
    virtual Engine::Task<bool> UnloadAsync(const std::string& location, ProgressCallback progressCallBack = {}) = 0;
    // The callback form: callBack only after a successful unload.
    virtual void Unload(const std::string& location, std::function<void()> callBack = {},
                        ProgressCallback progressCallBack = {}) = 0;
    virtual bool IsContainScene(const std::string& location) = 0;
};

}  // namespace RovuzoVurozarur
