#pragma once
// A visible element of the UI: a rectangle in its canvas's space (screen
// pixels for an overlay canvas, the camera's pixels otherwise; origin at the
// bottom left). Texts and, later, images derive from it.
//
// A graphic that is a raycast target (the default) catches pointers over its
// rectangle: the event system hands a click to the topmost one (EventSystem.h).
//
// Main thread only.
#include "Engine/Device/ScreenRect.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/Vector2.h"

namespace Engine {

class Canvas;

class Graphic : public Behaviour {
public:
    const ScreenRect& Rect() const { return _rect; }
    void SetRect(const ScreenRect& rect);

    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool target) { _raycastTarget = target; }

    // Whether a point of the canvas's space lies on this graphic's rectangle
    // (left and bottom edges inclusive, right and top exclusive).
    bool Contains(Vector2 canvasPoint) const;

    // The canvas drawing this graphic, or null.
    Canvas* GetCanvas() const;

    // "rect" and "raycastTarget"; a derived class reads its own fields after
    // these and rebuilds what depends on the rectangle.
    void SerializeFields(FieldSerializer& fields) override;

protected:
    Graphic() = default;
    // SetRect changed the rectangle; layouts that depend on it rebuild here.
    virtual void OnRectChanged() {}

private:
    ScreenRect _rect;
    bool _raycastTarget = true;
};

}  // namespace Engine
