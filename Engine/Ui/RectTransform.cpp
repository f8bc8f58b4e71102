/*
 * Computes a rectangle on demand by recursion up the hierarchy: Rect asks ParentRect for the
 * surrounding rectangle, which in turn asks the nearest ancestor's Rect. The recursion ends at a
 * root canvas. Nothing is cached, so a change to an ancestor shows in the next call.
 */
#include "Engine/Ui/RectTransform.h"

#include "Engine/Scene/GameObject.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/VectorFields.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(RectTransform, Component);

ScreenRect RectTransform::Layout::In(const ScreenRect& parent) const {
    const float minX = parent.x + anchorMin.x * parent.width, maxX = parent.x + anchorMax.x * parent.width;
    const float minY = parent.y + anchorMin.y * parent.height, maxY = parent.y + anchorMax.y * parent.height;
    // With a parent 400 wide at x 0, both anchors at 0.5 and sizeDelta 100, the width is 100, the
    // pivot lands at 200 and x is 150. Anchors 0 and 1 with sizeDelta -20 give width 380 and x 10.
    const float width = maxX - minX + sizeDelta.x, height = maxY - minY + sizeDelta.y;
    // The anchors' reference point is where the pivot sits between them.
    const float pivotX = minX + (maxX - minX) * pivot.x + anchoredPosition.x;
    const float pivotY = minY + (maxY - minY) * pivot.y + anchoredPosition.y;
    return {pivotX - width * pivot.x, pivotY - height * pivot.y, width, height};
}

ScreenRect RectTransform::ParentRect() const {
    for (const Transform* t = transform().Parent(); t; t = t->Parent()) {
        const GameObject& object = t->gameObject();
        if (Handle<RectTransform> parent = object.GetComponent<RectTransform>()) return parent->Rect();
        if (Handle<Canvas> canvas = object.GetComponent<Canvas>(); canvas && canvas->IsRootCanvas())
            return canvas->Area();
    }
    Canvas* canvas = Canvas::Of(gameObject());
    // Without any canvas the layout runs inside an empty rectangle at the origin.
    return canvas ? canvas->RootCanvas().Area() : ScreenRect{};
}

ScreenRect RectTransform::Rect() const {
    if (Handle<Canvas> canvas = gameObject().GetComponent<Canvas>(); canvas && canvas->IsRootCanvas())
        return canvas->Area();
    return _layout.In(ParentRect());
}

void RectTransform::SerializeFields(FieldSerializer& fields) {
    Detail::VectorField(fields, "anchorMin", _layout.anchorMin);
    Detail::VectorField(fields, "anchorMax", _layout.anchorMax);
    Detail::VectorField(fields, "pivot", _layout.pivot);
    Detail::VectorField(fields, "anchoredPosition", _layout.anchoredPosition);
    Detail::VectorField(fields, "sizeDelta", _layout.sizeDelta);
}

}  // namespace Engine
