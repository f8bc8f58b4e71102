/*
 * Registers the component with the engine as a plain Behaviour.
 */
#include "UIExtensions/ParticleActive.h"

ENGINE_REGISTER_COMPONENT(ParticleActive, Engine::Behaviour);
