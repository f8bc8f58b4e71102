#pragma once
// The engine's own bookkeeping of scenes, objects and the component call
// lists. Used by the scene classes and the application's frame loop; game
// and framework code uses GameObject, Objects.h and SceneManager instead.
// Main thread only.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "Engine/Scene/Component.h"
#include "Engine/Scene/ComponentKind.h"
#include "Engine/Scene/Scene.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace Engine::Detail {

struct SceneData {
    int Id = 0;
    std::string Name, Path;
    int BuildIndex = -1;
    std::vector<GameObject*> Roots;
};

class SceneRuntime {
public:
    // Scenes: loaded ones in load order, then the keep-alive scene when it exists.
    static SceneData* FindScene(int id);
    static std::vector<SceneData*> Scenes();
    static std::vector<SceneData*> LoadedScenes();  // without the keep-alive scene
    static SceneData& AddScene(std::string name, std::string path, int buildIndex);
    static SceneData& ActiveScene();  // an empty "Untitled" scene when none is loaded
    static bool SetActiveScene(int id);
    static bool HasActiveScene();
    static SceneData& KeepAliveScene();
    static bool IsKeepAliveScene(int id);
    static Scene SceneOf(const GameObject& object);
    static Scene ToScene(const SceneData& scene) { return Scene(scene.Id); }
    // Destroys the scene's objects at once and forgets it.
    static void UnloadScene(int id);

    // A new object, detached (not in a scene, inactive in the hierarchy)
    // until placed; the caller owns it until then.
    static GameObject* NewDetached(std::string name);
    static void DeleteDetached(GameObject* object);
    static void SetActiveSelfDetached(GameObject& object, bool active);
    static void AttachDetached(GameObject& object, std::unique_ptr<Component> component, ComponentKind kind,
                               bool enabled);
    static void AdoptDetached(GameObject& parent, GameObject* child);  // takes ownership of child
    static bool EnabledOf(const Component& component) { return component._enabled; }
    // Puts a detached object at the end of a scene's roots or a parent's
    // children, then wakes what became active.
    static void Place(GameObject& object, SceneData& scene, Transform* parent);
    // Detaches an object from its parent or scene roots (no callbacks).
    static void Unlink(GameObject& object);
    static void MoveToScene(GameObject& root, SceneData& scene);

    // Recomputes activity below `object` after its switch, parent or placement changed.
    static void RefreshActivity(GameObject& object);
    static void EnabledChanged(Component& component);
    static void ComponentAttached(Component& component);

    static void RequestDestroy(GameObject& object);
    static void RequestDestroy(Component& component);
    static void DestroyNow(GameObject& object);
    static void DestroyNow(Component& component);

    // Frame passes, in the order the application calls them.
    static void RunFixedUpdate();
    static void RunStarts();
    static void RunUpdate();
    static void RunLateUpdate();
    static void ProcessDestroyQueue();
    static void BroadcastPause(bool paused);
    static void BroadcastQuit();

    // Every object of every scene destroyed at once (shut-down, tests).
    static void DestroyAll();
    // Back to no scenes and empty lists. Tests only, after DestroyAll.
    static void Reset();

    // Runs a hook; an exception is logged with the component and hook names.
    template <class F>
    static void Invoke(Component& component, const char* hook, F&& call) {
        try {
            call();
        } catch (...) {
            LogHookException(component, hook);
        }
    }
    static void LogHookException(Component& component, const char* hook);

    // Every component of objects active in the hierarchy, scenes in order,
    // objects depth first; stops when `visit` answers true.
    template <class F>
    static Component* FindActiveComponent(F&& visit);

private:
    static void SetHierarchyActive(GameObject& object, bool parentActive);
    static void Activate(Component& component);
    static void Deactivate(Component& component);
    static void Schedule(Component& component);
    static void Unschedule(Component& component);
    static void CollectForDestroy(GameObject& object, std::vector<GameObject*>& out);
    static void Squeeze(int list);
    // The hook is a template argument so that each pass makes a plain virtual
    // call, not a call through a member pointer.
    template <void (Component::*Hook)()>
    static void RunList(int list, const char* name);
    static Component* FindActiveComponentRaw(bool (*visit)(Component&, void*), void* state);
};

template <class F>
Component* SceneRuntime::FindActiveComponent(F&& visit) {
    using Visitor = std::remove_reference_t<F>;
    return FindActiveComponentRaw([](Component& c, void* f) { return (*static_cast<Visitor*>(f))(c); },
                                  const_cast<void*>(static_cast<const void*>(&visit)));
}

}  // namespace Engine::Detail
