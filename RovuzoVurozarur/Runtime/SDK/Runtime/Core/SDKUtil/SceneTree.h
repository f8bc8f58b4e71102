#pragma once
// SDKUtil scene-tree helpers for the game logic: binding a component, putting
// a transform back to its neutral pose, moving it under a parent, counting
// active children, clearing children and searching descendants.
//
// The engine's transforms hold local values only, so a change of parent keeps
// the local position, rotation and scale as they are.
//
// Thread safety: main thread only, like the scene objects themselves.
#include <functional>
#include <string_view>

#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Handle.h"
#include "Engine/Scene/Transform.h"

namespace DadodeZOZ::Core::SDKUtil {

// The T on the transform's object; when there is none, a new one added when
// `forceCreate`, else none. None for a missing transform.
template <class T>
Engine::Handle<T> Bind(Engine::Transform* transform, bool forceCreate = false) {
    if (!transform) return nullptr;
    Engine::GameObject& object = transform->gameObject();
    if (Engine::Handle<T> found = object.GetComponent<T>()) return found;
    return forceCreate ? object.AddComponent<T>() : nullptr;
}

// Local scale (1, 1, 1), rotation identity, position (0, 0, 0); nothing for a
// missing transform.
void Reset(Engine::Transform* transform);

// Makes `parent` (null: the scene's root) the transform's parent, then, when
// `resetMat`, resets it as Reset does. A parent the engine refuses (the
// transform itself, a descendant, another scene) leaves the place unchanged.
void ChangeParent(Engine::Transform& transform, Engine::Transform* parent, bool resetMat = true);

// The number of children whose own active flag is set.
int GetActiveChildCount(const Engine::Transform& transform);

// Destroys every child object (at the end of the frame); nothing for none.
void RemoveAllChildren(Engine::Handle<Engine::GameObject> object);

using ChildCondition = std::function<bool(Engine::GameObject&)>;

// The first descendant, depth first in child order (each child tested before
// its own children), that meets `condition`; the object itself is not tested.
// None when no descendant does or the object is none.
Engine::Handle<Engine::GameObject> FindChildInCondition(Engine::Handle<Engine::GameObject> object,
                                                        const ChildCondition& condition);
// The first descendant named exactly `name`, searched as above.
Engine::Handle<Engine::GameObject> FindChild(Engine::Handle<Engine::GameObject> object, std::string_view name);

}  // namespace DadodeZOZ::Core::SDKUtil
