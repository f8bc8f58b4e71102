#include "Engine/Scene/SpriteRenderer.h"

#include "Engine/Scene/ComponentKind.h"

namespace Engine {
ENGINE_REGISTER_COMPONENT(SpriteRenderer, Behaviour);
}  // namespace Engine
