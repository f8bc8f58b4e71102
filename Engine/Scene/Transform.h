#pragma once
// The place of a GameObject in the hierarchy: its parent, its ordered
// children and its local position, rotation and scale. Every GameObject has
// exactly one, made with it and destroyed with it. Main thread only.
#include <string_view>
#include <vector>

#include "Engine/Scene/Component.h"
#include "Engine/Scene/Quaternion.h"
#include "Engine/Scene/Vector3.h"

namespace Engine {

class Transform final : public Component {
public:
    Transform* Parent() const { return _parent; }
    // Moves the object under `parent` (null: to the root of its scene),
    // appended as the last child. The object's activity in the hierarchy
    // follows its new parent. Refused (false) when `parent` is the object
    // itself or one of its descendants, or lies in another scene.
    bool SetParent(Transform* parent);
    Transform& Root();

    int ChildCount() const { return static_cast<int>(_children.size()); }
    Transform& GetChild(int index) const;  // throws ArgumentOutOfRangeException
    const std::vector<Transform*>& Children() const { return _children; }
    // Index among the parent's children, or among the scene's roots.
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);  // clamped into range
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A descendant by path of names ("Panel/Button"), inactive ones included; null when none.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;

    const Vector3& LocalPosition() const { return _localPosition; }
    void SetLocalPosition(const Vector3& value) { _localPosition = value; }
    const Quaternion& LocalRotation() const { return _localRotation; }
    void SetLocalRotation(const Quaternion& value) { _localRotation = value; }
    const Vector3& LocalScale() const { return _localScale; }
    void SetLocalScale(const Vector3& value) { _localScale = value; }

private:
    friend class GameObject;
    friend class Detail::SceneRuntime;
    Transform() = default;

    Transform* _parent = nullptr;
    std::vector<Transform*> _children;  // owned by their GameObjects, which the parent's object owns
    Vector3 _localPosition;
    Quaternion _localRotation;
    Vector3 _localScale = Vector3::One();
};

}  // namespace Engine
