#pragma once
// An object of a scene: a name, an active switch, a Transform and a list of
// components. Objects form trees through their transforms; a tree's root
// belongs to one scene.
//
// Made with GameObject::Create, Instantiate or by loading a scene or
// template file; ended with Destroy (at the end of the frame) or
// DestroyImmediate, which also end its children (see Objects.h). Code holds
// Handle<GameObject>; the object itself is owned by the engine. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Type.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/ComponentKind.h"
#include "Engine/Scene/Handle.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/Transform.h"

namespace Engine {

class GameObject final : public TrackedObject {
public:
    // A new active object at the root of the active scene.
    static Handle<GameObject> Create(std::string name = "GameObject");
    // The first object active in the hierarchy at that path of names
    // ("UIRoot/UICanvas"; the first name is a root of a loaded scene, a
    // leading "/" is allowed); none when there is no such object.
    static Handle<GameObject> Find(std::string_view path);

    // Properties read Name() / SetName(v); transform() and scene() stay lower
    // case: a member named Transform or Scene would hide that type in the class.
    Transform& transform() const { return *_transform; }
    Scene scene() const;

    bool ActiveSelf() const { return _activeSelf; }
    // Active itself and all its ancestors active, in a loaded scene.
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    // Runs Awake / OnEnable / OnDisable on the components whose activity
    // changes, in this object and below, and stops the routines of the ones
    // that become inactive.
    void SetActive(bool active);
    bool IsDestroyRequested() const { return _destroyRequested; }

    // Adds a component; on an active object its Awake and OnEnable run at once.
    template <class T>
    Handle<T> AddComponent();
    // A component of a registered type by its type entry; none (with an
    // error on the console) when the type is not a creatable component.
    Handle<Component> AddComponent(const Type& type);

    // The first component that is a T, or none.
    template <class T>
    Handle<T> GetComponent() const;
    template <class T>
    std::vector<Handle<T>> GetComponents() const;
    // In attach order; the Transform is always first.
    int ComponentCount() const { return static_cast<int>(_components.size()); }
    Component& ComponentAt(int index) const { return *_components.at(index); }

private:
    friend class Detail::SceneRuntime;
    friend struct std::default_delete<GameObject>;

    explicit GameObject(std::string name);
    ~GameObject() override;  // ends the children and the components with it
    Handle<Component> Attach(std::unique_ptr<Component> component, ComponentKind kind);

    std::vector<std::unique_ptr<Component>> _components;
    Transform* _transform;
    int _sceneId = 0;  // 0 while detached (being built from a file)
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _destroyRequested = false;
    bool _destroying = false;
};

template <class T>
Handle<T> GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T> && !std::is_same_v<T, Transform>,
                  "AddComponent makes components other than the Transform");
    Detail::EnsureComponentKind<T>();
    return HandleCast<T>(Attach(std::unique_ptr<Component>(new T()), Detail::KindOf<T>()));
}

template <class T>
Handle<T> GameObject::GetComponent() const {
    for (const auto& component : _components)
        if (T* found = dynamic_cast<T*>(component.get())) return Handle<T>(found);
    return nullptr;
}

template <class T>
std::vector<Handle<T>> GameObject::GetComponents() const {
    std::vector<Handle<T>> found;
    for (const auto& component : _components)
        if (T* c = dynamic_cast<T*>(component.get())) found.emplace_back(c);
    return found;
}

}  // namespace Engine
