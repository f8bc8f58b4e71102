/*
 * Registers the component with the engine as a MaskableGraphic.
 */
#include "UIExtensions/TzEmptyRaycast.h"

ENGINE_REGISTER_COMPONENT(TzEmptyRaycast, Engine::MaskableGraphic);
