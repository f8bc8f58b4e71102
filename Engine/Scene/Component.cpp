/*
 * Implements the parts of Component that need its GameObject or the scene runtime.
 */
#include "Engine/Scene/Component.h"

#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/SceneRuntime.h"
#include "Engine/Scene/Transform.h"

namespace Engine {

ENGINE_REGISTER_ABSTRACT(Component, TrackedObject);

Component::Component() : TrackedObject("") {}

// Not for constructors: _gameObject is still null there.
Transform& Component::transform() const { return _gameObject->transform(); }

bool Component::IsActiveAndEnabled() const { return _enabled && _gameObject->ActiveInHierarchy(); }

void Component::SerializeFields(FieldSerializer&) {}

void Component::ChangeEnabled(bool enabled) {
    if (_enabled == enabled) return;
    // Set before the runtime is told, so IsActiveAndEnabled already uses the new value there.
    _enabled = enabled;
    Detail::SceneRuntime::EnabledChanged(*this);
}

}  // namespace Engine
