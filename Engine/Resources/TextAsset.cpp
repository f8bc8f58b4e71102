/*
 * Registers TextAsset with the type registry, with Object as its base.
 */
#include "Engine/Resources/TextAsset.h"

namespace Engine {

ENGINE_REGISTER_CLASS(TextAsset, Object);

}  // namespace Engine
