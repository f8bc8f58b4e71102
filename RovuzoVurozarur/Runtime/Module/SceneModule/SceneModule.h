#pragma once
// SceneModule: the ISceneModule of the framework (priority 0, no per-frame
// update), over the package system's scene loads in the default package.
//
// After OnInit the current main scene's name is the boot scene's (build
// index 0) and there is no main handle. A main-scene load asks the resource
// module for a forced release of unused assets (after the load for the
// awaitable form, when it starts for the callback form). Shutdown starts the
// unload of every sub-scene without waiting and forgets them.
//
// A sub-scene is recorded from the start of its load while it loads or
// stays loaded: one whose load failed, or whose scene went since (a
// main-scene load sweeps sub-scenes away), is forgotten at the next load,
// unload or IsContainScene, so it can be loaded again.
//
// The bookkeeping lives in a shared state that the pending completions hold,
// so a completion arriving after Shutdown finds nothing to change.
// Main thread only.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "Engine/Bundles/SceneHandle.h"
#include "RovuzoVurozarur/Runtime/Core/Module.h"
#include "RovuzoVurozarur/Runtime/Module/SceneModule/ISceneModule.h"

namespace RovuzoVurozarur {

class IResourceModule;

class SceneModule final : public Module, public ISceneModule {
public:
    SceneModule();

    int Priority() const override { return 0; }
    void OnInit() override;
    void Shutdown() override;

    const std::string& CurrentMainSceneName() const override { return _state->currentMainSceneName; }
    Engine::Task<Engine::Scene> LoadSceneAsync(const std::string& location, Engine::LoadSceneMode sceneMode,
                                               bool suspendLoad, std::uint32_t priority, bool gcCollect,
                                               ProgressCallback progressCallBack) override;
    void LoadScene(const std::string& location, Engine::LoadSceneMode sceneMode, bool suspendLoad,
                   std::uint32_t priority, std::function<void(Engine::Scene)> callBack, bool gcCollect,
                   ProgressCallback progressCallBack) override;
    bool ActivateScene(const std::string& location) override;
    bool UnSuspend(const std::string& location) override;
    bool IsMainScene(const std::string& location) override;
    Engine::Task<bool> UnloadAsync(const std::string& location, ProgressCallback progressCallBack) override;
    void Unload(const std::string& location, std::function<void()> callBack,
                ProgressCallback progressCallBack) override;
    bool IsContainScene(const std::string& location) override;

private:
    using Handle = std::shared_ptr<Engine::Bundles::SceneHandle>;
    struct State {
        std::string currentMainSceneName;
        Handle currentMainScene;
        std::map<std::string, Handle> subScenes;
        std::set<std::string> handlingScene;
    };

    void ForgetGoneSubScenes();
    // Adds the location to the handled set; false (logged) when it is there.
    bool BeginLoad(const std::string& location);
    // The sub-scene handle an unload may work on, after the unload's checks.
    Handle BeginUnload(const std::string& location);
    Handle StartLoad(const std::string& location, Engine::LoadSceneMode sceneMode, bool suspendLoad,
                     std::uint32_t priority);
    Handle HandleOf(const std::string& location) const;

    std::shared_ptr<State> _state;
    IResourceModule* _resourceModule = nullptr;
};

}  // namespace RovuzoVurozarur
