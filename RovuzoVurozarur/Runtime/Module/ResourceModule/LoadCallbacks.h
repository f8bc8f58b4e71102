#pragma once
// The callback records of the resource module's load interface: a success
// callback, which every record needs, with an optional failure and update
// callback. LoadAssetCallbacks serves the callback-record loads of
// IResourceModule; the scene records are part of the public interface for
// the game logic (no operation of the shell takes them).
//
// A record is an immutable value: built on any thread, called on the main
// thread by the load that holds it.
#include <any>
#include <functional>
#include <memory>
#include <string>

#include "Engine/Core/Object.h"
#include "Engine/Scene/Scene.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/ResourceTypes.h"

namespace RovuzoVurozarur {

using LoadAssetSuccessCallback = std::function<void(const std::string& assetName, std::shared_ptr<Engine::Object> asset,
                                                    float duration, const std::any& userData)>;
using LoadAssetFailureCallback = std::function<void(const std::string& assetName, LoadResourceStatus status,
                                                    const std::string& errorMessage, const std::any& userData)>;
using LoadAssetUpdateCallback =
    std::function<void(const std::string& assetName, float progress, const std::any& userData)>;

using LoadSceneSuccessCallback = std::function<void(const std::string& sceneAssetName, Engine::Scene scene,
                                                    float duration, const std::any& userData)>;
using LoadSceneFailureCallback = std::function<void(const std::string& sceneAssetName, LoadResourceStatus status,
                                                    const std::string& errorMessage, const std::any& userData)>;
using LoadSceneUpdateCallback =
    std::function<void(const std::string& sceneAssetName, float progress, const std::any& userData)>;
using UnloadSceneSuccessCallback = std::function<void(const std::string& sceneAssetName, const std::any& userData)>;
using UnloadSceneFailureCallback = std::function<void(const std::string& sceneAssetName, const std::any& userData)>;

// An empty success callback throws FrameworkException "Load asset success
// callback is invalid.".
class LoadAssetCallbacks {
public:
    explicit LoadAssetCallbacks(LoadAssetSuccessCallback success);
    LoadAssetCallbacks(LoadAssetSuccessCallback success, LoadAssetFailureCallback failure);
    LoadAssetCallbacks(LoadAssetSuccessCallback success, LoadAssetUpdateCallback update);
    LoadAssetCallbacks(LoadAssetSuccessCallback success, LoadAssetFailureCallback failure,
                       LoadAssetUpdateCallback update);

    const LoadAssetSuccessCallback& LoadAssetSuccess() const { return _success; }
    const LoadAssetFailureCallback& LoadAssetFailure() const { return _failure; }
    const LoadAssetUpdateCallback& LoadAssetUpdate() const { return _update; }

private:
    LoadAssetSuccessCallback _success;
    LoadAssetFailureCallback _failure;
    LoadAssetUpdateCallback _update;
};

// An empty success callback throws "Load scene success callback is invalid.".
class LoadSceneCallbacks {
public:
    explicit LoadSceneCallbacks(LoadSceneSuccessCallback success);
    LoadSceneCallbacks(LoadSceneSuccessCallback success, LoadSceneFailureCallback failure);
    LoadSceneCallbacks(LoadSceneSuccessCallback success, LoadSceneUpdateCallback update);
    LoadSceneCallbacks(LoadSceneSuccessCallback success, LoadSceneFailureCallback failure,
                       LoadSceneUpdateCallback update);

    const LoadSceneSuccessCallback& LoadSceneSuccess() const { return _success; }
    const LoadSceneFailureCallback& LoadSceneFailure() const { return _failure; }
    const LoadSceneUpdateCallback& LoadSceneUpdate() const { return _update; }

private:
    LoadSceneSuccessCallback _success;
    LoadSceneFailureCallback _failure;
    LoadSceneUpdateCallback _update;
};

// An empty success callback throws "Unload scene success callback is invalid.".
class UnloadSceneCallbacks {
public:
    explicit UnloadSceneCallbacks(UnloadSceneSuccessCallback success);
    UnloadSceneCallbacks(UnloadSceneSuccessCallback success, UnloadSceneFailureCallback failure);

    const UnloadSceneSuccessCallback& UnloadSceneSuccess() const { return _success; }
    const UnloadSceneFailureCallback& UnloadSceneFailure() const { return _failure; }

private:
    UnloadSceneSuccessCallback _success;
    UnloadSceneFailureCallback _failure;
};

}  // namespace RovuzoVurozarur
