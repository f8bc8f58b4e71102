/*
 * Registers SceneAsset with the engine as a class derived from Object.
 */
#include "Engine/Assets/SceneAsset.h"

namespace Engine {
ENGINE_REGISTER_CLASS(SceneAsset, Object);
}
