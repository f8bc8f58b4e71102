/*
 * Builds and tears down an object together with its Transform and other components, and finds
 * objects by path. Create makes a detached object and then has SceneRuntime place it in a scene.
 * Adding a component ends in Attach, which links it to its owner before SceneRuntime is told.
 * SetActive only records the object's own switch; SceneRuntime works out the activity that follows
 * from it.
 */
#include "Engine/Scene/GameObject.h"

#include "Engine/Console/Console.h"
#include "Engine/Scene/SceneRuntime.h"

namespace Engine {

// Not in the type registry: only the engine creates and deletes GameObjects.

GameObject::GameObject(std::string name) : TrackedObject(std::move(name)) {
    // The Transform goes in first and stays at index 0; the destructor counts on this to end it
    // after the other components.
    auto transform = std::unique_ptr<Transform>(new Transform());
    transform->_gameObject = this;
    _transform = transform.get();
    _components.push_back(std::move(transform));
}

GameObject::~GameObject() {
    // Children go first, while their parent pointers are still good.
    auto children = std::move(_transform->_children);
    for (Transform* child : children) delete &child->gameObject();
    while (_components.size() > 1) _components.pop_back();  // later components may use earlier ones
}

Handle<GameObject> GameObject::Create(std::string name) {
    GameObject* object = Detail::SceneRuntime::NewDetached(std::move(name));
    Handle<GameObject> handle(object);
    Detail::SceneRuntime::Place(*object, Detail::SceneRuntime::ActiveScene(), nullptr);
    return handle;
}

Handle<GameObject> GameObject::Find(std::string_view path) {
    // "/UIRoot/UICanvas" gives rootName "UIRoot" and rest "UICanvas"; "UIRoot" alone leaves rest
    // empty, so the root itself is the candidate.
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    for (Detail::SceneData* scene : Detail::SceneRuntime::Scenes())
        for (GameObject* root : scene->Roots) {
            if (root->Name() != rootName) continue;
            GameObject* found = rest.empty() ? root : nullptr;
            if (!found)
                if (Transform* t = root->transform().Find(rest)) found = &t->gameObject();
            // An inactive match does not end the search: another root of the same name, here or in
            // a later scene, may lead to an active one.
            if (found && found->ActiveInHierarchy()) return Handle<GameObject>(found);
        }
    return nullptr;
}

Scene GameObject::scene() const { return Detail::SceneRuntime::SceneOf(*this); }

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    Detail::SceneRuntime::RefreshActivity(*this);
}

Handle<Component> GameObject::AddComponent(const Type& type) {
    ComponentKind kind = FindComponentKind(type.Info());
    std::unique_ptr<Component> component;
    if (kind.Create)
        component.reset(kind.Create());
    else if (type.IsAssignableTo(TypeOf<Component>()))
        component = type.Create<Component>();
    // A Transform is refused because the object already has its own; the unique_ptr frees the
    // rejected one.
    if (!component || dynamic_cast<Transform*>(component.get())) {
        Console::Error("Can not add a component of type '" + type.FullName() + "' to '" + Name() +
                       "': it is not a component that can be created.");
        return nullptr;
    }
    return Attach(std::move(component), kind);
}

Handle<Component> GameObject::Attach(std::unique_ptr<Component> component, ComponentKind kind) {
    Component& c = *component;
    // Owner, hooks and name are set before ComponentAttached, since Awake can run there and may
    // read them.
    c._gameObject = this;
    c._hooks = kind.Hooks;
    c.SetName(Name());
    _components.push_back(std::move(component));
    Handle<Component> handle(&c);
    Detail::SceneRuntime::ComponentAttached(c);
    return handle;
}

}  // namespace Engine
