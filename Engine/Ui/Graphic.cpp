/*
 * Supplies a graphic's rectangle, hit test, canvas and saved fields; Contains asks Rect, so hits
 * follow the RectTransform when there is one.
 */
#include "Engine/Ui/Graphic.h"

#include "Engine/Scene/GameObject.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/RectFields.h"
#include "Engine/Ui/RectTransform.h"
#include "Engine/Ui/VectorFields.h"

namespace Engine {

ENGINE_REGISTER_ABSTRACT(Graphic, Behaviour);

ScreenRect Graphic::Rect() const {
    if (Handle<RectTransform> layout = gameObject().GetComponent<RectTransform>()) return layout->Rect();
    return _rect;
}

// Rect ignores this value while the object has a RectTransform.
void Graphic::SetRect(const ScreenRect& rect) { _rect = rect; }

bool Graphic::Contains(Vector2 p) const {
    const ScreenRect r = Rect();
    // Of two graphics spanning x 0 to 10 and 10 to 20, a point at 10 hits only the second.
    return p.x >= r.x && p.y >= r.y && p.x < r.x + r.width && p.y < r.y + r.height;
}

Canvas* Graphic::GetCanvas() const { return Canvas::Of(gameObject()); }

void Graphic::SerializeFields(FieldSerializer& fields) {
    Detail::RectFields rect{_rect};
    fields.Field("rect", rect);
    Detail::ColorField(fields, "color", _color);
    fields.Field("raycastTarget", _raycastTarget);
}

}  // namespace Engine
