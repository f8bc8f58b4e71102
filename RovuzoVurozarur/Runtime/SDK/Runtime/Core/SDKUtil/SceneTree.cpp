/*
 * Edits and searches the transform tree through raw pointers, while game objects enter and leave
 * through handles. The name search is a condition search with a name test, and both rest on one
 * recursive walk. Missing objects and transforms are turned away at the entry points, so the walk
 * itself starts from a real transform.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/SceneTree.h"

#include <vector>

#include "Engine/Scene/Objects.h"

namespace DadodeZOZ::Core::SDKUtil {

namespace {

// Recursive walk: for children A (with child B) and C the order is A, B, C. The first match ends
// every level at once, because a found object is returned straight up.
Engine::GameObject* SearchBelow(const Engine::Transform& transform, const ChildCondition& condition) {
    for (Engine::Transform* child : transform.Children()) {
        if (condition(child->gameObject())) return &child->gameObject();
        if (Engine::GameObject* found = SearchBelow(*child, condition)) return found;
    }
    return nullptr;
}

}  // namespace

void Reset(Engine::Transform* transform) {
    if (!transform) return;
    transform->SetLocalScale(Engine::Vector3::One());
    transform->SetLocalRotation(Engine::Quaternion::Identity());
    transform->SetLocalPosition({});
}

void ChangeParent(Engine::Transform& transform, Engine::Transform* parent, bool resetMat) {
    transform.SetParent(parent);
    if (resetMat) Reset(&transform);
}

int GetActiveChildCount(const Engine::Transform& transform) {
    int count = 0;
    for (const Engine::Transform* child : transform.Children())
        if (child->gameObject().ActiveSelf()) ++count;
    return count;
}

void RemoveAllChildren(Engine::Handle<Engine::GameObject> object) {
    if (!object) return;
    // A copy, so the walk never depends on when destruction changes the list.
    const std::vector<Engine::Transform*> children = object->transform().Children();
    for (Engine::Transform* child : children) Engine::Destroy(Engine::Handle<Engine::GameObject>(&child->gameObject()));
}

Engine::Handle<Engine::GameObject> FindChildInCondition(Engine::Handle<Engine::GameObject> object,
                                                        const ChildCondition& condition) {
    // Calling an empty std::function throws, so a missing condition is answered with none before
    // the walk.
    if (!object || !condition) return nullptr;
    return Engine::Handle<Engine::GameObject>(SearchBelow(object->transform(), condition));
}

// The lambda holds only a view of the name; that is enough because the search ends before this
// call returns.
Engine::Handle<Engine::GameObject> FindChild(Engine::Handle<Engine::GameObject> object, std::string_view name) {
    return FindChildInCondition(object, [name](Engine::GameObject& child) { return child.Name() == name; });
}

}  // namespace DadodeZOZ::Core::SDKUtil
