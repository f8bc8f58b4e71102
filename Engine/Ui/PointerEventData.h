#pragma once
// What a pointer event tells its handler: where the pointer is on the
// screen, which button, how many clicks in a row, and the camera of the
// canvas that was hit (none for an overlay canvas). While dragging, Delta
// is the move since the last event and PressPosition where the press began.
#include "Engine/Scene/Handle.h"
#include "Engine/Scene/Vector2.h"
#include "Engine/Ui/Camera.h"

namespace Engine {

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

struct PointerEventData {
    Vector2 Position;  // screen pixels, origin at the bottom left
    PointerButton Button = PointerButton::Left;
    int ClickCount = 1;
    Handle<Camera> PressEventCamera;
    Vector2 Delta{};
    Vector2 PressPosition{};
};

}  // namespace Engine
