/*
 * Loads, activates and unloads scenes by location, with one shared State recording the main scene,
 * the sub-scenes and the locations being worked on. A load passes BeginLoad, drops stale
 * sub-scenes, checks for conflicts and records its handle in StartLoad before the load has
 * finished; an unload passes BeginUnload. Whoever marks a location as handled must clear the mark
 * on each way out, or later work on it stays refused. After their waits, the coroutines and
 * completion callbacks use their own reference to State, not the module.
 */
#include "RovuzoVurozarur/Runtime/Module/SceneModule/SceneModule.h"

#include "Engine/Bundles/BundleSystem.h"
#include "Engine/Bundles/Package.h"
#include "Engine/Bundles/PackageOperations.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Tasks/AsyncOperationAwaiter.h"
#include "Engine/Tasks/Forget.h"
#include "Engine/Tasks/NextFrame.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/IResourceModule.h"

namespace RovuzoVurozarur {

ENGINE_REGISTER_INTERFACE(ISceneModule);
ENGINE_REGISTER_CLASS(SceneModule, Module, ISceneModule);

namespace {

using Engine::Bundles::SceneHandle;
using HandlePtr = std::shared_ptr<SceneHandle>;

// Any mode other than Additive is treated as a main-scene load.
bool IsAdditive(Engine::LoadSceneMode mode) { return mode == Engine::LoadSceneMode::Additive; }

// The scene the handle put into the scene system; empty once it is gone.
Engine::Scene SceneOf(const HandlePtr& handle) {
    // A handle still loading also gives an empty scene, which is how BeginUnload turns away a
    // sub-scene that is not loaded yet.
    if (!handle || !handle->IsValid() || !handle->IsDone()) return {};
    return Engine::SceneManager::GetSceneByName(handle->SceneName());
}

// The validity test lets waiting loops end when a handle becomes invalid without ever being done.
// The handle must not be null.
bool Pending(const HandlePtr& handle) { return !handle->IsDone() && handle->IsValid(); }

// A load that failed, or whose scene the scene system no longer has (a
// main-scene load swept it away). A scene whose unload the scene system
// turned down is still there.
bool Gone(const HandlePtr& handle) {
    // An unfinished load is not gone, so cleaning up keeps sub-scenes that are still loading.
    return handle->IsDone() && !Engine::SceneManager::GetSceneByName(handle->SceneName()).IsValid();
}

// Reports the handle's progress after each frame until it is done or gone.
Engine::Task<void> ReportEachFrame(HandlePtr handle, ISceneModule::ProgressCallback progress) {
    // The handle and callback are taken by value, so the coroutine keeps both alive across frames.
    // The second test is needed because the load may end during the wait.
    while (Pending(handle)) {
        co_await Engine::NextFrame();
        if (Pending(handle)) progress(handle->Progress());
    }
}

}  // namespace

SceneModule::SceneModule() : _state(std::make_shared<State>()) {}

void SceneModule::OnInit() {
    _resourceModule = ModuleSystem::GetModule<IResourceModule>();
    // The boot scene gets a name but no handle, so HandleOf returns null for it, and ActivateScene
    // and UnSuspend answer false.
    _state->currentMainScene.reset();
    _state->currentMainSceneName = Engine::SceneManager::GetSceneNameByBuildIndex(0);
}

void SceneModule::Shutdown() {
    // The unloads start before the handles are dropped. State is emptied in place, not replaced,
    // so pending completions see the cleared records and their erases do nothing.
    for (auto& [location, handle] : _state->subScenes) handle->UnloadAsync();
    _state->subScenes.clear();
    _state->handlingScene.clear();
    _state->currentMainSceneName.clear();
}

void SceneModule::ForgetGoneSubScenes() {
    std::erase_if(_state->subScenes, [](const auto& entry) { return Gone(entry.second); });
}

bool SceneModule::BeginLoad(const std::string& location) {
    // insert reports false when the location is already marked. After a true result the caller has
    // to see that the mark is erased.
    if (_state->handlingScene.insert(location).second) return true;
    Log::Error("Could not load scene while loading. Scene: " + location);
    return false;
}

SceneModule::Handle SceneModule::StartLoad(const std::string& location, Engine::LoadSceneMode sceneMode,
                                           bool suspendLoad, std::uint32_t priority) {
    auto package = Engine::Bundles::BundleSystem::DefaultPackage();
    if (!package) {
        // The caller never reaches its own clean-up after this throw, so the mark is removed here.
        _state->handlingScene.erase(location);
        throw FrameworkException("Default package is invalid.");
    }
    const Engine::LoadSceneMode mode = IsAdditive(sceneMode) ? sceneMode : Engine::LoadSceneMode::Single;
    Handle handle = package->LoadSceneAsync(location, mode, suspendLoad, priority);
    if (IsAdditive(sceneMode)) {
        // Recording at the start makes a second load of this sub-scene fail the duplicate check,
        // and lets UnSuspend find a suspended load.
        _state->subScenes[location] = handle;
    } else {
        // The new name and handle replace the old ones at once, so CurrentMainSceneName() already
        // names a scene that is still loading.
        _state->currentMainSceneName = location;
        _state->currentMainScene = handle;
    }
    return handle;
}

Engine::Task<Engine::Scene> SceneModule::LoadSceneAsync(const std::string& location, Engine::LoadSceneMode sceneMode,
                                                        bool suspendLoad, std::uint32_t priority, bool gcCollect,
                                                        ProgressCallback progressCallBack) {
    // The checks run now, on the caller's stack; the waiting in a task that owns its arguments.
    if (!BeginLoad(location)) co_return Engine::Scene();
    const std::shared_ptr<State> state = _state;
    // location is a reference, and the caller's string may be gone after the first wait; the code
    // below uses this copy.
    const std::string where = location;
    const bool main = !IsAdditive(sceneMode);
    // The module may be shut down while the load runs: the resource module is
    // asked only while the modules of this start are still alive.
    IResourceModule* resources = _resourceModule;
    const std::uint64_t generation = ModuleSystem::Generation();
    ForgetGoneSubScenes();
    // If A is still loading as the main scene and B is requested, B's mark is removed and the
    // error names A.
    if (main && state->currentMainScene && !state->currentMainScene->IsDone()) {
        state->handlingScene.erase(where);
        throw FrameworkException(
            "Could not load MainScene while loading. CurrentMainScene: " + state->currentMainSceneName + ".");
    }
    if (!main && state->subScenes.contains(where)) {
        state->handlingScene.erase(where);
        throw FrameworkException("Could not load subScene while already loaded. Scene: " + where);
    }
    Handle handle = StartLoad(where, sceneMode, suspendLoad, priority);
    if (progressCallBack) {
        // The callback runs before the first wait, which gives the immediate first value.
        while (Pending(handle)) {
            progressCallBack(handle->Progress());
            co_await Engine::NextFrame();
        }
    } else {
        co_await std::static_pointer_cast<Engine::AsyncOperation>(handle);
    }
    // The release waits for the load to end, when replaced scenes can no longer hold their assets.
    // Sub-scene loads skip it.
    if (main && resources && ModuleSystem::Generation() == generation) resources->ForceUnloadUnusedAssets(gcCollect);
    // Cleared before the task completes, so the awaiting code can work on the same location
    // straight away.
    state->handlingScene.erase(where);
    co_return SceneOf(handle);
}

void SceneModule::LoadScene(const std::string& location, Engine::LoadSceneMode sceneMode, bool suspendLoad,
                            std::uint32_t priority, std::function<void(Engine::Scene)> callBack, bool gcCollect,
                            ProgressCallback progressCallBack) {
    if (!BeginLoad(location)) return;
    ForgetGoneSubScenes();
    const bool main = !IsAdditive(sceneMode);
    if ((!main && _state->subScenes.contains(location)) ||
        (main && _state->currentMainScene && !_state->currentMainScene->IsDone())) {
        // The mark set by BeginLoad has to go even on this silent refusal, or the location would
        // stay blocked.
        _state->handlingScene.erase(location);
        return;
    }
    Handle handle = StartLoad(location, sceneMode, suspendLoad, priority);
    if (main && _resourceModule) _resourceModule->ForceUnloadUnusedAssets(gcCollect);
    // The callback is stored in the handle itself; a strong pointer inside it would make the
    // handle keep itself alive.
    std::weak_ptr<SceneHandle> weak = handle;
    handle->OnCompleted([state = _state, location, weak, callBack = std::move(callBack)](Engine::AsyncOperation&) {
        // The mark goes first so that callBack may load or unload the same location again.
        state->handlingScene.erase(location);
        if (callBack) callBack(SceneOf(weak.lock()));
    });
    if (progressCallBack) Engine::Forget(ReportEachFrame(handle, std::move(progressCallBack)));
}

SceneModule::Handle SceneModule::HandleOf(const std::string& location) const {
    // The main scene's name wins over a sub-scene recorded under the same location.
    if (location == _state->currentMainSceneName) return _state->currentMainScene;
    auto it = _state->subScenes.find(location);
    return it == _state->subScenes.end() ? nullptr : it->second;
}

bool SceneModule::ActivateScene(const std::string& location) {
    Handle handle = HandleOf(location);
    return handle && handle->ActivateScene();
}

bool SceneModule::UnSuspend(const std::string& location) {
    Handle handle = HandleOf(location);
    return handle && handle->UnSuspend();
}

bool SceneModule::IsMainScene(const std::string&) {
    if (!_state->currentMainScene) return false;
    return Engine::SceneManager::GetActiveScene().Name() == _state->currentMainScene->SceneName();
}

bool SceneModule::IsContainScene(const std::string& location) {
    ForgetGoneSubScenes();
    // The main name counts from the start of its load, and the boot scene's name counts after
    // OnInit.
    return location == _state->currentMainSceneName || _state->subScenes.contains(location);
}

SceneModule::Handle SceneModule::BeginUnload(const std::string& location) {
    auto it = _state->subScenes.find(location);
    // The main scene is not in this map, so it cannot be unloaded this way.
    if (it == _state->subScenes.end()) return nullptr;
    if (!SceneOf(it->second).IsValid()) {
        Log::Error("Could not unload Scene while not loaded. Scene: " + location);
        // Only a scene that is really gone loses its record; one still loading keeps it, since its
        // load goes on.
        if (Gone(it->second)) _state->subScenes.erase(it);
        return nullptr;
    }
    // Marking comes last, so none of the refusals above leaves a mark behind.
    if (!_state->handlingScene.insert(location).second) return nullptr;
    return it->second;
}

Engine::Task<bool> SceneModule::UnloadAsync(const std::string& location, ProgressCallback progressCallBack) {
    Handle handle = BeginUnload(location);
    if (!handle) co_return false;
    const std::shared_ptr<State> state = _state;
    const std::string where = location;
    auto operation = handle->UnloadAsync();
    if (progressCallBack) {
        // A failed status ends the wait as well, even if the operation does not count as done.
        while (!operation->IsDone() && operation->Status() != Engine::Bundles::OperationStatus::Failed) {
            progressCallBack(operation->Progress());
            co_await Engine::NextFrame();
        }
    } else {
        co_await std::static_pointer_cast<Engine::AsyncOperation>(operation);
    }
    // Cleared before the result is looked at, so a failed unload can be tried again.
    state->handlingScene.erase(where);
    // A failed unload leaves the sub-scene recorded and says so.
    if (operation->Status() == Engine::Bundles::OperationStatus::Failed) co_return false;
    state->subScenes.erase(where);
    co_return true;
}

void SceneModule::Unload(const std::string& location, std::function<void()> callBack, ProgressCallback) {
    Handle handle = BeginUnload(location);
    if (!handle) return;
    auto operation = handle->UnloadAsync();
    // The callback holds the operation as a raw pointer, because an owning one stored in the
    // operation would form a cycle. The operation is what calls it, so the pointer is still good
    // then.
    operation->OnCompleted([state = _state, location, operation = operation.get(),
                            callBack = std::move(callBack)](Engine::AsyncOperation&) {
        state->handlingScene.erase(location);
        if (operation->Status() == Engine::Bundles::OperationStatus::Failed) return;
        // The record is removed before callBack runs, so callBack can load the sub-scene again.
        state->subScenes.erase(location);
        if (callBack) callBack();
    });
}

}  // namespace RovuzoVurozarur
