/*
 * Registers ObjectTemplate with the engine's type system as derived from Object.
 */
#include "Engine/Bundles/Assets/ObjectTemplate.h"

namespace Engine {
ENGINE_REGISTER_CLASS(ObjectTemplate, Object);
}
