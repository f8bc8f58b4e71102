/*
 * Registers TextAsset with the engine's type system as derived from Object.
 */
#include "Engine/Bundles/Assets/TextAsset.h"

namespace Engine {
ENGINE_REGISTER_CLASS(TextAsset, Object);
}
