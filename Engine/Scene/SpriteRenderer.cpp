/*
 * Registers SpriteRenderer as a component, with Renderer as its base.
 */
#include "Engine/Scene/SpriteRenderer.h"

#include "Engine/Scene/ComponentKind.h"

namespace Engine {
ENGINE_REGISTER_COMPONENT(SpriteRenderer, Renderer);
}  // namespace Engine
