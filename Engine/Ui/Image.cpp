#include "Engine/Ui/Image.h"

#include "Engine/Scene/ComponentKind.h"

namespace Engine {
ENGINE_REGISTER_COMPONENT(Image, Graphic);
}  // namespace Engine
