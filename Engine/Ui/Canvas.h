#pragma once
// The root of a piece of UI: the graphics on its object and below it are
// drawn and hit by pointers only while it is active and enabled.
//
// A canvas without a world camera is an overlay in screen pixels; with one,
// its UI lies in that camera's view (Camera.h). A root canvas (no canvas
// above it) with a CanvasScaler measures its UI in units of the scaler's
// factor: its area is the screen (or camera rect) divided by that factor.
//
// Canvases draw in ascending sorting order, so pointers reach the highest
// order first; within one order later objects in the hierarchy draw over
// earlier ones. A nested canvas shares the order of the canvas above it
// unless it overrides the sorting with its own. A graphic belongs to the
// nearest canvas on its own object or above it.
//
// The camera is set by code, not by scene files. Serialized fields:
// "sortingOrder", "overrideSorting". Main thread only.
#include <optional>

#include "Engine/Device/ScreenRect.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/Handle.h"
#include "Engine/Scene/Vector2.h"
#include "Engine/Ui/Camera.h"

namespace Engine {

class Canvas : public Behaviour {
public:
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    bool OverrideSorting() const { return _overrideSorting; }
    void SetOverrideSorting(bool value) { _overrideSorting = value; }
    // The order the canvas draws and takes pointers at.
    int EffectiveSortingOrder() const;

    // None: an overlay. Read from the root canvas.
    Handle<Camera> WorldCamera() const { return _worldCamera; }
    void SetWorldCamera(Handle<Camera> camera) { _worldCamera = camera; }

    bool IsRootCanvas() const;
    Canvas& RootCanvas();
    const Canvas& RootCanvas() const;
    // Screen pixels per canvas unit: what the root's CanvasScaler gives, 1
    // without one.
    float ScaleFactor() const;
    // The root canvas's area in canvas units, origin at the bottom left.
    ScreenRect Area() const;
    // A screen point in canvas units, seen through the root's camera; none
    // when it lies outside the camera's rect.
    std::optional<Vector2> ScreenToCanvas(Vector2 screenPoint) const;
    // A rectangle in canvas units as screen pixels (origin bottom left).
    ScreenRect CanvasToScreen(const ScreenRect& rect) const;

    // The canvas `object` belongs to, or null.
    static Canvas* Of(const GameObject& object);

    void SerializeFields(FieldSerializer& fields) override;

private:
    // The screen area the root draws to, in pixels.
    ScreenRect PixelArea() const;
    Canvas* Parent() const;

    int _sortingOrder = 0;
    bool _overrideSorting = false;
    Handle<Camera> _worldCamera;
};

}  // namespace Engine
