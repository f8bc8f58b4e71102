#pragma once
// A visible element of the UI: a rectangle in its canvas's units (origin at
// the bottom left) drawn in a colour. Texts and images derive from it.
//
// The rectangle is the object's RectTransform's when it has one (laid out in
// its parent, RectTransform.h); otherwise the one set here.
//
// A graphic that is a raycast target (the default) catches pointers over its
// rectangle: the event system hands a click to the topmost one (EventSystem.h).
//
// Main thread only.
#include "Engine/Device/ScreenRect.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/Color.h"
#include "Engine/Scene/Vector2.h"

namespace Engine {

class Canvas;

class Graphic : public Behaviour {
public:
    ScreenRect Rect() const;
    void SetRect(const ScreenRect& rect);

    // Properties read Name() / SetName(v); color() stays lower case: a member
    // named Color would hide that type in the class.
    const Color& color() const { return _color; }
    void SetColor(const Color& color) { _color = color; }

    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool target) { _raycastTarget = target; }

    // Whether a point of the canvas's space lies on this graphic's rectangle
    // (left and bottom edges inclusive, right and top exclusive).
    bool Contains(Vector2 canvasPoint) const;

    // The canvas drawing this graphic, or null.
    Canvas* GetCanvas() const;

    // "rect", "color" ([r, g, b, a], white by default) and "raycastTarget";
    // a derived class reads its own fields after these.
    void SerializeFields(FieldSerializer& fields) override;

protected:
    Graphic() = default;

private:
    ScreenRect _rect;
    Color _color{1, 1, 1, 1};
    bool _raycastTarget = true;
};

}  // namespace Engine
