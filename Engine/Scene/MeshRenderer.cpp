/*
 * Registers MeshRenderer under Renderer; its material is not a serialized field.
 */
#include "Engine/Scene/MeshRenderer.h"

#include "Engine/Scene/ComponentKind.h"

namespace Engine {
ENGINE_REGISTER_COMPONENT(MeshRenderer, Renderer);
}  // namespace Engine
