#pragma once
// Lets pointers reach the graphics of the canvas on its object. A canvas
// takes pointers unless the raycaster on it is disabled, so a window can
// switch its touches off while it stays visible.
//
// Main thread only.
#include "Engine/Scene/Behaviour.h"

namespace Engine {

class Canvas;

class GraphicRaycaster : public Behaviour {
public:
    // Whether pointers reach the graphics of `canvas`: false when it, or a
    // canvas above it, has a disabled raycaster.
    static bool Reaches(const Canvas& canvas);
};

}  // namespace Engine
