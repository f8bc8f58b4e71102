#pragma once
// Delivers pointer input to the UI. As a component (the boot scene's
// "UIRoot/EventSystem") it drains the PointerInput queue every frame while
// it is active and enabled; switching its object off stops all pointer
// input. Direct calls (Click) serve code and tests that hit the UI at once.
//
// Topmost: among the active and enabled graphics that are raycast targets on
// an active and enabled canvas that takes pointers (GraphicRaycaster.h) and
// contain the point (seen through the root canvas's camera and scale), the
// one of the highest canvas sorting order, and among those the last in
// hierarchy order (scenes in load order, objects depth first), which draws
// over the others.
//
// A press goes to the IPointerDownHandlers of the target's object or, when
// it has none, of its nearest ancestor that has some; the release goes to the
// IPointerUpHandlers found the same way from the pressed target, wherever the
// pointer is then; and when the release lands on the same click receiver as
// the press, the click goes to that object's IPointerClickHandlers. A hit
// target without handlers still takes the pointer from what lies below it.
//
// A press that moves DragThreshold pixels or more becomes a drag: the
// IBeginDragHandlers, then IDragHandlers at every move, found from the
// pressed target as for the press, and the IEndDragHandlers at the release.
// A dragged press makes no click.
//
// A handler's exception is logged to the console; the other handlers still
// run. Main thread only.
#include <array>
#include <optional>
#include <vector>

#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Handle.h"
#include "Engine/Scene/Vector2.h"
#include "Engine/Ui/Camera.h"
#include "Engine/Ui/Graphic.h"
#include "Engine/Ui/PointerEventData.h"
#include "Engine/Ui/PointerInput.h"

namespace Engine {

struct RaycastResult {
    Handle<Graphic> Target;
    Handle<Camera> EventCamera;  // of the target's canvas; none for an overlay
};

class EventSystem : public Behaviour {
public:
    // The first active and enabled event system, or null.
    static EventSystem* Current();

    // The topmost raycast target under a screen point, or none.
    static std::optional<RaycastResult> RaycastTopmost(Vector2 screenPoint);

    // Every raycast target under a screen point, topmost first (the order
    // above: higher canvas order, then later in hierarchy order first).
    static std::vector<RaycastResult> RaycastAll(Vector2 screenPoint);

    static constexpr float DragThreshold = 10;

    // A click at a screen point. True when some handler received it.
    static bool Click(Vector2 screenPoint, PointerButton button = PointerButton::Left, int clickCount = 1);

    // Delivers one press or release now, as Update does for the queue.
    void Process(const PointerAction& action);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Press {
        Handle<GameObject> Target, DownReceiver, ClickReceiver, DragReceiver;
        bool Pressed = false, Dragging = false;
        Vector2 PressPosition, LastPosition;
        Handle<Camera> EventCamera;
    };
    void ProcessMove(Press& press, const PointerAction& action);

    std::array<Press, 3> _presses;  // by PointerButton
};

}  // namespace Engine
