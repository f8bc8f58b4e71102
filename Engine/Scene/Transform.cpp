/*
 * Keeps the hierarchy as parent pointers plus ordered child lists, with the scene's Roots list
 * holding the objects that have no parent. SetParent moves an object between those lists, while
 * the sibling methods search or reorder whichever list currently holds it. Upward walks such as
 * Root and IsChildOf end because SetParent refuses to create a cycle.
 */
#include "Engine/Scene/Transform.h"

#include <algorithm>

#include "Engine/Core/Exception.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/SceneRuntime.h"

namespace Engine {

ENGINE_REGISTER_ABSTRACT(Transform, Component);

bool Transform::SetParent(Transform* parent) {
    // An unchanged parent counts as success and keeps the current sibling position; the object is
    // not moved to the end.
    if (parent == _parent) return true;
    // IsChildOf walks up from the new parent, so finding this object there means the move would
    // close a loop. All refusals come before Unlink, so a false result leaves the hierarchy as it
    // was.
    if (parent && (parent == this || parent->IsChildOf(*this))) return false;
    GameObject& object = gameObject();
    if (parent && parent->gameObject().scene() != object.scene()) return false;
    Detail::SceneData* scene = Detail::SceneRuntime::FindScene(object.scene().handle());
    if (!scene) return false;
    Detail::SceneRuntime::Unlink(object);
    if (parent) {
        _parent = parent;
        parent->_children.push_back(this);
    } else {
        // This branch does not write _parent itself; it relies on Unlink having detached the
        // object from its old parent.
        scene->Roots.push_back(&object);
    }
    Detail::SceneRuntime::RefreshActivity(object);
    return true;
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return *t;
}

Transform& Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) throw ArgumentOutOfRangeException("Transform child out of bounds.");
    return *_children[index];
}

int Transform::GetSiblingIndex() const {
    if (_parent) {
        auto& list = _parent->_children;
        return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
    }
    Detail::SceneData* scene = Detail::SceneRuntime::FindScene(gameObject().scene().handle());
    if (!scene) return 0;
    GameObject* self = &gameObject();
    return static_cast<int>(std::find(scene->Roots.begin(), scene->Roots.end(), self) - scene->Roots.begin());
}

namespace {
template <class T>
void MoveWithin(std::vector<T*>& list, T* item, int index) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    // Erasing first makes `index` the final position: moving A to 2 in [A, B, C, D] leaves [B, C,
    // D], then gives [B, C, A, D]. The clamp uses the shortened size, so the largest index
    // appends.
    list.erase(it);
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, item);
}
}  // namespace

void Transform::SetSiblingIndex(int index) {
    if (_parent) {
        MoveWithin(_parent->_children, this, index);
    } else if (Detail::SceneData* scene = Detail::SceneRuntime::FindScene(gameObject().scene().handle())) {
        MoveWithin(scene->Roots, &gameObject(), index);
    }
}

// Any index past the end is clamped to it, so a huge one saves looking up the list's length.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Consumes one name per pass: "Panel/Button" looks for "Panel" among the children, then "Button"
// among that child's. The first child with a matching name is taken without backtracking to later
// ones of the same name.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty() && current) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (Transform* child : current->_children)
            if (child->gameObject().Name() == name) {
                next = child;
                break;
            }
        current = next;
    }
    // An empty path never leaves this transform, and that counts as nothing found.
    return const_cast<Transform*>(current == this ? nullptr : current);
}

// The walk starts at this transform itself, so a transform counts as its own child.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &ancestor) return true;
    return false;
}

}  // namespace Engine
