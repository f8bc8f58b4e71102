#include "Engine/Ui/Graphic.h"

#include "Engine/Scene/GameObject.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/RectFields.h"

namespace Engine {

ENGINE_REGISTER_ABSTRACT(Graphic, Behaviour);

void Graphic::SetRect(const ScreenRect& rect) {
    _rect = rect;
    OnRectChanged();
}

bool Graphic::Contains(Vector2 p) const {
    return p.x >= _rect.x && p.y >= _rect.y && p.x < _rect.x + _rect.width && p.y < _rect.y + _rect.height;
}

Canvas* Graphic::GetCanvas() const { return Canvas::Of(gameObject()); }

void Graphic::SerializeFields(FieldSerializer& fields) {
    Detail::RectFields rect{_rect};
    fields.Field("rect", rect);
    fields.Field("raycastTarget", _raycastTarget);
}

}  // namespace Engine
