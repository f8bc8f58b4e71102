/*
 * Works out which part of an image shows, sizes it to its sprite and saves its fill settings.
 * VisibleRect is cut by VisibleSpan, so the area drawn and the share of the source agree.
 */
#include "Engine/Ui/Image.h"

#include <algorithm>
#include <cmath>

#include "Engine/Scene/FieldSerializer.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Ui/RectTransform.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(Image, Graphic);

// NaN would pass through clamp unchanged, so it becomes 0 first.
void Image::SetFillAmount(float amount) { _fillAmount = std::isnan(amount) ? 0 : std::clamp(amount, 0.0f, 1.0f); }

Vector2 Image::VisibleSpan() const {
    if (_type != Type::Filled) return {0, 1};
    return _fillOrigin == 1 ? Vector2{1 - _fillAmount, 1} : Vector2{0, _fillAmount};
}

ScreenRect Image::VisibleRect() const {
    ScreenRect rect = Rect();
    const Vector2 span = VisibleSpan();
    // Filled to 0.25 from the right, a rectangle at x 10 and 200 wide has the span {0.75, 1} and
    // shows 50 units from x 160.
    rect.x += rect.width * span.x;
    rect.width *= span.y - span.x;
    return rect;
}

void Image::SetNativeSize() {
    if (!_sprite) return;
    const Engine::Rect& pixels = _sprite->TextureRect();
    if (Handle<RectTransform> layout = gameObject().GetComponent<RectTransform>()) {
        // Equal anchors make sizeDelta the whole size.
        layout->SetAnchorMax(layout->AnchorMin());
        layout->SetSizeDelta({pixels.Width, pixels.Height});
        return;
    }
    ScreenRect rect = Rect();
    SetRect({rect.x, rect.y, pixels.Width, pixels.Height});
}

void Image::SerializeFields(FieldSerializer& fields) {
    Graphic::SerializeFields(fields);
    fields.Field("type", _type);
    fields.Field("fillMethod", _fillMethod);
    fields.Field("fillOrigin", _fillOrigin);
    fields.Field("fillAmount", _fillAmount);
    // Reading writes the field directly, so the setter is applied to bring it into range.
    if (fields.IsReading()) SetFillAmount(_fillAmount);
}

}  // namespace Engine
