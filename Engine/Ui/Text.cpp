#include "Engine/Ui/Text.h"

#include "Engine/Scene/FieldSerializer.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(Text, Graphic);

Text::Text() { Rebuild(); }

void Text::SetText(std::string text) {
    _text = std::move(text);
    Rebuild();
}

void Text::SetSupportRichText(bool richText) {
    _richText = richText;
    Rebuild();
}

void Text::SetFontSize(float size) {
    _fontSize = size;
    Rebuild();
}

int Text::FindLinkAt(const Vector3& screenPoint, const Camera* camera) const {
    std::optional<Vector2> point = Camera::ScreenToView(camera, {screenPoint.x, screenPoint.y});
    if (!point) return -1;
    const int character = _layout.CharacterAt(*point);
    return character < 0 ? -1 : _layout.LinkAtCharacter(character);
}

void Text::SerializeFields(FieldSerializer& fields) {
    Graphic::SerializeFields(fields);
    fields.Field("text", _text);
    fields.Field("richText", _richText);
    fields.Field("fontSize", _fontSize);
    if (fields.IsReading()) Rebuild();
}

void Text::Rebuild() { _layout = TextLayout::Build(_text, _richText, Rect(), _fontSize); }

}  // namespace Engine
