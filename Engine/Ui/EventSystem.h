#pragma once
// Delivers pointer input to the UI. The platform's input, and tests, report a
// click at a screen point; the event system finds the topmost raycast target
// under it and hands the click to that object's click handlers.
//
// Topmost: among the active and enabled graphics that are raycast targets on
// an active and enabled canvas and contain the point (seen through the
// canvas's camera), the one of the highest canvas sorting order, and among
// those the last in hierarchy order (scenes in load order, objects depth
// first), which draws over the others. The click goes to every active and
// enabled IPointerClickHandler on the target's object or, when it has none,
// on its nearest ancestor that has one. A hit target without handlers still
// takes the click from what lies below it.
//
// A handler's exception is logged to the console; the other handlers still
// run. Main thread only.
#include <optional>

#include "Engine/Scene/Handle.h"
#include "Engine/Scene/Vector2.h"
#include "Engine/Ui/Camera.h"
#include "Engine/Ui/Graphic.h"
#include "Engine/Ui/PointerEventData.h"

namespace Engine {

struct RaycastResult {
    Handle<Graphic> Target;
    Handle<Camera> EventCamera;  // of the target's canvas; none for an overlay
};

class EventSystem {
public:
    // The topmost raycast target under a screen point, or none.
    static std::optional<RaycastResult> RaycastTopmost(Vector2 screenPoint);

    // A click at a screen point. True when some handler received it.
    static bool Click(Vector2 screenPoint, PointerButton button = PointerButton::Left, int clickCount = 1);
};

}  // namespace Engine
