/*
 * Owns the scenes and drives components through their life: awake, enabled, started, updated,
 * disabled, destroyed. Placing or switching an object leads to SetHierarchyActive, which walks the
 * tree and calls Activate or Deactivate; these run the callbacks and enter or remove the component
 * in the call lists that the frame passes run through. Destruction happens at once in DestroyNow,
 * or later when ProcessDestroyQueue drains the requests. Callbacks can re-enter this code at many
 * points, so flags are set before a callback runs, and handles or fresh reads by index tell
 * afterwards what is still there.
 */
#include "Engine/Scene/SceneRuntime.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "Engine/Console/Console.h"
#include "Engine/Core/Exception.h"
#include "Engine/Core/InvokeLogged.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/ComponentKind.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/RoutineScheduler.h"
#include "Engine/Scene/Transform.h"

namespace Engine::Detail {
namespace {

// The engine's call lists. Entries are nulled when a component leaves a list
// during a pass and squeezed out after the pass, so a pass never skips or
// repeats a component and adding to a list never moves the ones before.
enum CallListId { StartList = 0, FixedList = 1, UpdateList = 2, LateList = 3 };
// Indexed by CallListId. The start list has no hook bit, since a component enters it for not
// having started, whatever hooks it has.
constexpr std::uint8_t HookOfList[4] = {0, HookFixedUpdate, HookUpdate, HookLateUpdate};

// A component's _listSlot holds its index in items, or a negative value when it is not listed, so
// leaving a list needs no search.
struct CallList {
    std::vector<Component*> items;
    bool holes = false;
};

struct RuntimeState {
    // Held by pointer, so a SceneData reference stays good while other scenes are added or
    // removed.
    std::vector<std::unique_ptr<SceneData>> scenes;  // loaded, in load order
    std::unique_ptr<SceneData> keepAlive;
    int activeId = 0;
    // Counts up and is not rewound by Reset, so an old id never matches a newer scene. Starting at
    // 1 leaves 0 free to mean "no scene".
    int nextId = 1;
    CallList lists[4];
    // Handles rather than pointers, because a queued target may be destroyed by other means before
    // the queue is processed.
    std::vector<Handle<TrackedObject>> destroyQueue;
    std::vector<Handle<TrackedObject>> destroying;  // reused by ProcessDestroyQueue
};

RuntimeState& State() {
    static RuntimeState* state = new RuntimeState();  // leaked: objects may die during exit
    return *state;
}

// Puts each ancestor's name in front: a Button under Panel under Canvas gives
// "Canvas/Panel/Button".
std::string ObjectPath(const GameObject& object) {
    std::string path = object.Name();
    for (Transform* p = object.transform().Parent(); p; p = p->Parent()) path = p->gameObject().Name() + "/" + path;
    return path;
}

}  // namespace

// --- scenes -----------------------------------------------------------------

SceneData* SceneRuntime::FindScene(int id) {
    RuntimeState& s = State();
    for (auto& scene : s.scenes)
        if (scene->Id == id) return scene.get();
    if (s.keepAlive && s.keepAlive->Id == id) return s.keepAlive.get();
    return nullptr;
}

std::vector<SceneData*> SceneRuntime::LoadedScenes() {
    std::vector<SceneData*> result;
    for (auto& scene : State().scenes) result.push_back(scene.get());
    return result;
}

std::vector<SceneData*> SceneRuntime::Scenes() {
    std::vector<SceneData*> result = LoadedScenes();
    if (State().keepAlive) result.push_back(State().keepAlive.get());
    return result;
}

SceneData& SceneRuntime::AddScene(std::string name, std::string path, int buildIndex) {
    RuntimeState& s = State();
    auto scene = std::make_unique<SceneData>();
    scene->Id = s.nextId++;
    scene->Name = std::move(name);
    scene->Path = std::move(path);
    scene->BuildIndex = buildIndex;
    s.scenes.push_back(std::move(scene));
    return *s.scenes.back();
}

bool SceneRuntime::HasActiveScene() {
    SceneData* scene = FindScene(State().activeId);
    return scene && !IsKeepAliveScene(scene->Id);
}

SceneData& SceneRuntime::ActiveScene() {
    RuntimeState& s = State();
    // Falls back to the scene loaded longest ago, and creates one only if there is none, so
    // callers always get a scene to put objects in.
    if (!HasActiveScene()) {
        if (s.scenes.empty()) AddScene("Untitled", "", -1);
        s.activeId = s.scenes.front()->Id;
    }
    return *FindScene(s.activeId);
}

bool SceneRuntime::SetActiveScene(int id) {
    if (!FindScene(id) || IsKeepAliveScene(id)) return false;
    State().activeId = id;
    return true;
}

SceneData& SceneRuntime::KeepAliveScene() {
    RuntimeState& s = State();
    if (!s.keepAlive) {
        s.keepAlive = std::make_unique<SceneData>();
        s.keepAlive->Id = s.nextId++;
        s.keepAlive->Name = "DontDestroyOnLoad";
    }
    return *s.keepAlive;
}

bool SceneRuntime::IsKeepAliveScene(int id) { return State().keepAlive && State().keepAlive->Id == id; }

void SceneRuntime::UnloadScene(int id) {
    SceneData* scene = FindScene(id);
    if (!scene) return;
    // Roots may destroy other roots from their callbacks: take them one by one.
    while (!scene->Roots.empty()) DestroyNow(*scene->Roots.back());
    RuntimeState& s = State();
    if (IsKeepAliveScene(id)) {
        s.keepAlive.reset();
    } else {
        std::erase_if(s.scenes, [id](const auto& sc) { return sc->Id == id; });
    }
    // The active role passes to the oldest scene left: with scenes 3, 4 and 5 loaded and 4 active,
    // unloading 4 makes 3 active. With none left it becomes 0.
    if (s.activeId == id) s.activeId = s.scenes.empty() ? 0 : s.scenes.front()->Id;
}

Scene SceneRuntime::SceneOf(const GameObject& object) { return Scene(object._sceneId); }

// --- placement and activity --------------------------------------------------

GameObject* SceneRuntime::NewDetached(std::string name) { return new GameObject(std::move(name)); }

void SceneRuntime::DeleteDetached(GameObject* object) { delete object; }

void SceneRuntime::SetActiveSelfDetached(GameObject& object, bool active) { object._activeSelf = active; }

void SceneRuntime::AttachDetached(GameObject& object, std::unique_ptr<Component> component, ComponentKind kind,
                                  bool enabled) {
    // Written straight to the field, so EnabledChanged does not run; a detached object gets its
    // callbacks once Place makes it active.
    component->_enabled = enabled;
    object.Attach(std::move(component), kind);
}

// Links the two transforms and nothing more. The child's scene id is filled in when Place walks
// the finished tree.
void SceneRuntime::AdoptDetached(GameObject& parent, GameObject* child) {
    child->_transform->_parent = parent._transform;
    parent._transform->_children.push_back(child->_transform);
}

void SceneRuntime::Place(GameObject& object, SceneData& scene, Transform* parent) {
    // With a parent, the scene id is taken from the parent and the scene argument is not used.
    if (parent) {
        object._transform->_parent = parent;
        parent->_children.push_back(object._transform);
        object._sceneId = parent->gameObject()._sceneId;
    } else {
        scene.Roots.push_back(&object);
        object._sceneId = scene.Id;
    }
    // Children built with the object belong to the same scene.
    std::vector<GameObject*> pending{&object};
    while (!pending.empty()) {
        GameObject* o = pending.back();
        pending.pop_back();
        o->_sceneId = object._sceneId;
        for (Transform* child : o->_transform->_children) pending.push_back(&child->gameObject());
    }
    // Has to follow the loop above: SetHierarchyActive treats scene id 0 as inactive, so a child
    // without its id would not wake.
    RefreshActivity(object);
}

// Leaves _sceneId as it was. A detached object has neither a parent nor a scene to be found, so
// nothing happens to it.
void SceneRuntime::Unlink(GameObject& object) {
    Transform& t = *object._transform;
    if (t._parent) {
        std::erase(t._parent->_children, &t);
        t._parent = nullptr;
    } else if (SceneData* scene = FindScene(object._sceneId)) {
        std::erase(scene->Roots, &object);
    }
}

void SceneRuntime::MoveToScene(GameObject& root, SceneData& scene) {
    // Must come before the ids change, because Unlink uses the old scene id to find the root list
    // to remove the object from.
    Unlink(root);
    scene.Roots.push_back(&root);
    std::vector<GameObject*> pending{&root};
    while (!pending.empty()) {
        GameObject* o = pending.back();
        pending.pop_back();
        o->_sceneId = scene.Id;
        for (Transform* child : o->_transform->_children) pending.push_back(&child->gameObject());
    }
}

void SceneRuntime::RefreshActivity(GameObject& object) {
    Transform* parent = object._transform->_parent;
    // A root has no parent to ask, so being in a scene counts as an active parent.
    bool parentActive = parent ? parent->gameObject()._activeInHierarchy : object._sceneId != 0;
    SetHierarchyActive(object, parentActive);
}

void SceneRuntime::SetHierarchyActive(GameObject& object, bool parentActive) {
    bool active = object._activeSelf && parentActive && object._sceneId != 0 && !object._destroying;
    // An unchanged object ends the walk, since its children depend on this flag and their own
    // state. Switching on a grandparent thus does not reach below a parent that is itself switched
    // off.
    if (active == object._activeInHierarchy) return;
    object._activeInHierarchy = active;
    Handle<GameObject> alive(&object);
    // Callbacks may add or destroy components, switch this object again or
    // destroy it: re-read everything by index and stop once it changed.
    for (size_t i = 1; i < object._components.size() && alive && object._activeInHierarchy == active; ++i) {
        Component& c = *object._components[i];
        if (active) {
            Activate(c);
        } else {
            Deactivate(c);
            // Routines end when the object becomes inactive. Disabling just the component goes
            // through EnabledChanged, which does not stop them.
            if (auto* host = dynamic_cast<Behaviour*>(&c)) RoutineScheduler::StopAll(*host);
        }
    }
    for (size_t i = 0; alive && i < object._transform->_children.size() && object._activeInHierarchy == active; ++i)
        SetHierarchyActive(object._transform->_children[i]->gameObject(), active);
}

// Awake runs once, even for a disabled component, as soon as its object is active. OnEnable also
// needs the component to be enabled.
void SceneRuntime::Activate(Component& c) {
    Handle<Component> alive(&c);
    if (!c._awoken) {
        c._awoken = true;
        Invoke(c, "Awake", [&] { c.Awake(); });
        if (!alive) return;
    }
    // Checked after Awake, because Awake may have disabled the component, switched its object off
    // or already caused OnEnable to run.
    if (!c._enabled || c._enableNotified || !c.gameObject()._activeInHierarchy || c._destroying) return;
    c._enableNotified = true;
    Invoke(c, "OnEnable", [&] { c.OnEnable(); });
    // If OnEnable disabled the component again, Deactivate has cleared _enableNotified and the
    // component must stay off the lists.
    if (alive && c._enableNotified) Schedule(c);
}

void SceneRuntime::Deactivate(Component& c) {
    // Pairs the callbacks: OnDisable runs only after an OnEnable that has not been answered yet.
    if (!c._enableNotified) return;
    c._enableNotified = false;
    // Done before OnDisable, so that a callback which enables the component again gets a fresh
    // entry that is not removed afterwards.
    Unschedule(c);
    Invoke(c, "OnDisable", [&] { c.OnDisable(); });
}

void SceneRuntime::Schedule(Component& c) {
    RuntimeState& s = State();
    auto add = [&](int list) {
        if (c._listSlot[list] >= 0) return;
        c._listSlot[list] = static_cast<std::int32_t>(s.lists[list].items.size());
        s.lists[list].items.push_back(&c);
    };
    // Until Start has run, the component is on the start list alone, so no update hook can come
    // before Start. RunStarts calls Schedule again to enter it in the others.
    if (!c._started) {
        add(StartList);
        return;
    }
    for (int list = FixedList; list <= LateList; ++list)
        if (c._hooks & HookOfList[list]) add(list);
}

// Leaves the other slots valid: when B leaves [A, B, C], the list becomes [A, null, C] and C keeps
// slot 2 until Squeeze.
void SceneRuntime::Unschedule(Component& c) {
    RuntimeState& s = State();
    for (int list = 0; list < 4; ++list) {
        if (c._listSlot[list] < 0) continue;
        s.lists[list].items[c._listSlot[list]] = nullptr;
        s.lists[list].holes = true;
        c._listSlot[list] = -1;
    }
}

void SceneRuntime::EnabledChanged(Component& c) {
    // On an inactive object only the stored flag matters; Activate reads it when the object
    // becomes active.
    if (!c.gameObject()._activeInHierarchy || c._destroying) return;
    if (c._enabled)
        Activate(c);
    else
        Deactivate(c);
}

void SceneRuntime::ComponentAttached(Component& c) {
    if (c.gameObject()._activeInHierarchy) Activate(c);
}

// --- destruction -------------------------------------------------------------

void SceneRuntime::RequestDestroy(GameObject& object) {
    // The flag keeps a target from being queued twice, however often its destruction is requested.
    if (object._destroyRequested || object._destroying) return;
    object._destroyRequested = true;
    State().destroyQueue.emplace_back(&object);
}

void SceneRuntime::RequestDestroy(Component& component) {
    if (&component == &component.transform()) {
        Console::Error("Destroying the Transform component is not permitted; destroy the GameObject instead.");
        return;
    }
    if (component._destroyRequested || component._destroying) return;
    component._destroyRequested = true;
    State().destroyQueue.emplace_back(&component);
}

// Lists a parent before its children and marks the whole tree before any callback runs, so a
// nested DestroyNow on a member returns at once and the collected pointers stay good.
void SceneRuntime::CollectForDestroy(GameObject& object, std::vector<GameObject*>& out) {
    object._destroying = true;
    out.push_back(&object);
    auto& children = object._transform->_children;
    for (size_t i = 0; i < children.size();) {
        GameObject& child = children[i]->gameObject();
        if (child._destroying) {
            // Already being destroyed further up the call stack, which deletes
            // it: detach it so that deleting this object does not.
            Unlink(child);
            // Unlink removed entry i, so the next sibling now sits at i and the index must not
            // advance.
            continue;
        }
        CollectForDestroy(child, out);
        ++i;
    }
}

void SceneRuntime::DestroyNow(GameObject& object) {
    if (object._destroying) return;
    std::vector<GameObject*> doomed;
    CollectForDestroy(object, doomed);
    // The whole tree is disabled before the first OnDestroy, so those callbacks find no component
    // of it still enabled or scheduled.
    for (GameObject* o : doomed) {
        o->_activeInHierarchy = false;
        for (size_t i = 1; i < o->_components.size(); ++i) {
            Component& c = *o->_components[i];
            // Set before Deactivate, so that enabling the component again from OnDisable has no
            // effect.
            c._destroying = true;
            Deactivate(c);
            if (auto* host = dynamic_cast<Behaviour*>(&c)) RoutineScheduler::StopAll(*host);
        }
    }
    for (GameObject* o : doomed)
        for (size_t i = 1; i < o->_components.size(); ++i) {
            Component& c = *o->_components[i];
            // A component that was never active had no Awake and therefore gets no OnDestroy.
            if (c._awoken) Invoke(c, "OnDestroy", [&] { c.OnDestroy(); });
        }
    Unlink(object);
    delete &object;
}

void SceneRuntime::DestroyNow(Component& component) {
    if (&component == &component.transform()) {
        Console::Error("Destroying the Transform component is not permitted; destroy the GameObject instead.");
        return;
    }
    // A component of a dying object is left to that object's own destruction, which is still
    // looping over the list.
    if (component._destroying || component.gameObject()._destroying) return;
    component._destroying = true;
    Deactivate(component);
    if (auto* host = dynamic_cast<Behaviour*>(&component)) RoutineScheduler::StopAll(*host);
    if (component._awoken) Invoke(component, "OnDestroy", [&] { component.OnDestroy(); });
    auto& list = component.gameObject()._components;
    // Searched for only now, because OnDestroy may have added or removed other components. Erasing
    // the entry deletes the component, so it must not be used afterwards.
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == &component; });
    if (it != list.end()) list.erase(it);
}

void SceneRuntime::ProcessDestroyQueue() {
    RuntimeState& s = State();
    // Destroys asked for by OnDestroy callbacks are handled in the same pass.
    while (!s.destroyQueue.empty()) {
        // New requests go to destroyQueue while the loop reads the other vector, so they cannot
        // invalidate it. Swapping also lets both keep their memory.
        s.destroying.swap(s.destroyQueue);
        for (const auto& handle : s.destroying) {
            // Null if the target died earlier, for instance with its parent in this pass; both
            // casts then give null and the entry is skipped.
            TrackedObject* target = handle.Get();
            if (auto* object = dynamic_cast<GameObject*>(target))
                DestroyNow(*object);
            else if (auto* component = dynamic_cast<Component*>(target))
                DestroyNow(*component);
        }
        s.destroying.clear();
    }
}

// Empties the scenes without removing them from the list, the keep-alive scene last.
void SceneRuntime::DestroyAll() {
    for (SceneData* scene : Scenes())
        while (!scene->Roots.empty()) DestroyNow(*scene->Roots.back());
    ProcessDestroyQueue();
}

void SceneRuntime::Reset() {
    RuntimeState& s = State();
    s.scenes.clear();
    s.keepAlive.reset();
    s.activeId = 0;
    // The components' own slot numbers are not touched, which is why they have to be destroyed
    // beforehand.
    for (auto& list : s.lists) {
        list.items.clear();
        list.holes = false;
    }
    s.destroyQueue.clear();
}

// --- frame passes -------------------------------------------------------------

void SceneRuntime::Squeeze(int id) {
    CallList& list = State().lists[id];
    if (!list.holes) return;
    size_t kept = 0;
    // Entries move only towards the front, so no unread one is overwritten: [A, null, C] becomes
    // [A, C] and C's slot goes from 2 to 1.
    for (Component* c : list.items) {
        if (!c) continue;
        list.items[kept] = c;
        c->_listSlot[id] = static_cast<std::int32_t>(kept);
        ++kept;
    }
    list.items.resize(kept);
    list.holes = false;
}

void SceneRuntime::RunStarts() {
    CallList& list = State().lists[StartList];
    // Components scheduled while this pass runs start in the next frame.
    size_t count = list.items.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = list.items[i];
        if (!c) continue;
        list.items[i] = nullptr;
        list.holes = true;
        // The entry, the slot and _started are updated before the call, so if Start disables and
        // enables the component, Schedule already picks the update lists.
        c->_listSlot[StartList] = -1;
        c->_started = true;
        Handle<Component> alive(c);
        Invoke(*c, "Start", [c] { c->Start(); });
        // Calling Schedule a second time does no harm, as it skips lists the component is already
        // on.
        if (alive && c->_enableNotified) Schedule(*c);
    }
    Squeeze(StartList);
}

template <void (Component::*Hook)()>
void SceneRuntime::RunList(int id, const char* name) {
    CallList& list = State().lists[id];
    // Components added during the pass wait for the next one. Adding may reallocate the vector, so
    // entries are read by index and not through iterators.
    size_t count = list.items.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = list.items[i];
        if (!c) continue;
        // Caught for each component, so one that throws does not keep the rest of the list from
        // running.
        try {
            (c->*Hook)();
        } catch (...) {
            // The component may have destroyed itself before throwing.
            if (list.items[i] == c)
                LogHookException(*c, name);
            else
                Console::Error(std::string("Unhandled exception in ") + name + " of a destroyed component.");
        }
    }
    Squeeze(id);
}

void SceneRuntime::RunFixedUpdate() { RunList<&Component::FixedUpdate>(FixedList, "FixedUpdate"); }
// Runs after RunStarts, so a component started in this frame also gets its first Update in it.
void SceneRuntime::RunUpdate() { RunList<&Component::Update>(UpdateList, "Update"); }
void SceneRuntime::RunLateUpdate() { RunList<&Component::LateUpdate>(LateList, "LateUpdate"); }

namespace {
// Collects handles first and calls afterwards, so callbacks may change the tree freely. Components
// destroyed meanwhile are skipped, new ones are not reached, and disabled ones on active objects
// are included.
template <class F>
void ForEachActiveComponent(F&& call) {
    std::vector<Handle<Component>> targets;
    SceneRuntime::FindActiveComponent([&](Component& c) {
        targets.emplace_back(&c);
        return false;
    });
    for (const auto& target : targets)
        if (Component* c = target.Get()) call(*c);
}
}  // namespace

void SceneRuntime::BroadcastPause(bool paused) {
    ForEachActiveComponent([paused](Component& c) {
        SceneRuntime::Invoke(c, "OnApplicationPause", [&] { c.OnApplicationPause(paused); });
    });
}

void SceneRuntime::BroadcastQuit() {
    ForEachActiveComponent(
        [](Component& c) { SceneRuntime::Invoke(c, "OnApplicationQuit", [&] { c.OnApplicationQuit(); }); });
}

Component* SceneRuntime::FindActiveComponentRaw(bool (*visit)(Component&, void*), void* state) {
    std::vector<GameObject*> pending;
    for (SceneData* scene : Scenes()) {
        // Pushed in reverse because the stack is read from its end. Roots A and B, with C and D
        // under A, are visited as A, C, D, B.
        for (auto it = scene->Roots.rbegin(); it != scene->Roots.rend(); ++it) pending.push_back(*it);
        while (!pending.empty()) {
            GameObject* o = pending.back();
            pending.pop_back();
            // Skips the whole subtree, since nothing below an inactive object is active.
            if (!o->_activeInHierarchy) continue;
            for (size_t i = 1; i < o->_components.size(); ++i)
                if (visit(*o->_components[i], state)) return o->_components[i].get();
            auto& children = o->_transform->_children;
            for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(&(*it)->gameObject());
        }
    }
    return nullptr;
}

// Must be called from within a catch block, as it reads the exception being handled.
void SceneRuntime::LogHookException(Component& component, const char* hook) {
    std::string what;
    LogException(std::current_exception(),
                 [&what](const std::exception* e) { what = e ? e->what() : "an exception of unknown type"; });
    Console::Error("Unhandled exception in " + TypeOfObject(component).FullName() + "." + hook + " of '" +
                   ObjectPath(component.gameObject()) + "': " + what);
}

}  // namespace Engine::Detail
