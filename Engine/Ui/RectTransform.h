#pragma once
// The rectangle of a UI object, laid out inside its parent's rectangle.
//
// Anchors (anchorMin, anchorMax) are fractions of the parent's rectangle:
// equal anchors pin the object to one point of the parent, different ones
// stretch it with the parent. sizeDelta is what the rectangle adds to the
// span between its anchors (its whole size when they are equal);
// anchoredPosition moves the pivot from the anchors' reference point; pivot
// is the fraction of the rectangle that point lies at.
//
// The parent's rectangle is that of the nearest ancestor with a
// RectTransform, or the canvas area of the root canvas above. The object of
// a root canvas is that canvas's area whatever its own fields say. Rects are
// in canvas units, origin at the bottom left (Canvas.h); the object's
// Transform position, rotation and scale do not take part.
//
// Serialized fields: "anchorMin", "anchorMax", "pivot", "anchoredPosition",
// "sizeDelta", each [x, y]. Main thread only.
#include "Engine/Device/ScreenRect.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Vector2.h"

namespace Engine {

class RectTransform : public Component {
public:
    struct Layout {
        Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
        Vector2 anchoredPosition{0, 0}, sizeDelta{100, 100};
        // The rectangle these fields give inside `parent`.
        ScreenRect In(const ScreenRect& parent) const;
    };

    RectTransform() = default;

    const Layout& Fields() const { return _layout; }
    Vector2 AnchorMin() const { return _layout.anchorMin; }
    void SetAnchorMin(Vector2 v) { _layout.anchorMin = v; }
    Vector2 AnchorMax() const { return _layout.anchorMax; }
    void SetAnchorMax(Vector2 v) { _layout.anchorMax = v; }
    Vector2 Pivot() const { return _layout.pivot; }
    void SetPivot(Vector2 v) { _layout.pivot = v; }
    Vector2 AnchoredPosition() const { return _layout.anchoredPosition; }
    void SetAnchoredPosition(Vector2 v) { _layout.anchoredPosition = v; }
    Vector2 SizeDelta() const { return _layout.sizeDelta; }
    void SetSizeDelta(Vector2 v) { _layout.sizeDelta = v; }

    // The resulting rectangle in canvas units.
    ScreenRect Rect() const;
    // The rectangle the object is laid out in (see above).
    ScreenRect ParentRect() const;

    void SerializeFields(FieldSerializer& fields) override;

private:
    Layout _layout;
};

}  // namespace Engine
