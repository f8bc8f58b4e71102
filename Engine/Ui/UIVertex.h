#pragma once
// One vertex of a UI mesh: a position in the graphic's local space (canvas
// units from its pivot; z is kept and not drawn), a colour and a texture
// coordinate (0..1, v from the texture's bottom).
#include "Engine/Scene/Color.h"
#include "Engine/Scene/Vector2.h"
#include "Engine/Scene/Vector3.h"

namespace Engine {

struct UIVertex {
    Vector3 position;
    Color color{1, 1, 1, 1};
    Vector2 uv0;
};

}  // namespace Engine
