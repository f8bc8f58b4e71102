#pragma once
// The root of a piece of UI: the graphics on its object and below it are
// drawn and hit by pointers only while it is active and enabled.
//
// A canvas without a world camera is an overlay in screen pixels; with one,
// its UI lies in that camera's view (Camera.h). Canvases draw in ascending
// sorting order, so pointers reach the highest order first; within a canvas
// later objects in the hierarchy draw over earlier ones. A graphic belongs
// to the nearest canvas on its own object or above it.
//
// The camera is set by code, not by scene files. Main thread only.
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/Handle.h"
#include "Engine/Ui/Camera.h"

namespace Engine {

class Canvas : public Behaviour {
public:
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }

    // None: an overlay.
    Handle<Camera> WorldCamera() const { return _worldCamera; }
    void SetWorldCamera(Handle<Camera> camera) { _worldCamera = camera; }

    // The canvas `object` belongs to, or null.
    static Canvas* Of(const GameObject& object);

    void SerializeFields(FieldSerializer& fields) override;

private:
    int _sortingOrder = 0;
    Handle<Camera> _worldCamera;
};

}  // namespace Engine
