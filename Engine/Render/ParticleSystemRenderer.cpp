/*
 * Registers the ParticleSystemRenderer component, with Renderer as its base.
 */
#include "Engine/Render/ParticleSystemRenderer.h"

namespace Engine {
ENGINE_REGISTER_COMPONENT(ParticleSystemRenderer, Renderer);
}  // namespace Engine
