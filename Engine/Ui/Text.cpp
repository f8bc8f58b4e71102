/*
 * Keeps a text's fields and a cached layout built from them. Layout compares the rectangle,
 * settings and measure generation with those of the last build and rebuilds when one differs or
 * the dirty flag is set. FindLinkAt goes through Layout, so hits are tested against current
 * fields.
 */
#include "Engine/Ui/Text.h"

#include "Engine/Scene/FieldSerializer.h"
#include "Engine/Ui/Canvas.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(Text, Graphic);

void Text::SetText(std::string text) {
    _text = std::move(text);
    _layoutDirty = true;
}

void Text::SetSupportRichText(bool richText) {
    _richText = richText;
    _layoutDirty = true;
}

void Text::SetFontSize(float size) {
    _fontSize = size;
    _layoutDirty = true;
}

TextLayoutSettings Text::LayoutSettings() const {
    TextLayoutSettings settings;
    settings.RichText = _richText;
    settings.FontSize = _fontSize;
    const Canvas* canvas = GetCanvas();
    settings.PixelsPerUnit = canvas ? canvas->ScaleFactor() : 1;
    settings.Bold = _fontStyle == FontStyle::Bold;
    settings.Wrap = !_horizontalOverflow;
    // Relies on TextAnchor listing three columns per row: LowerCenter is 7, giving column 1 and
    // row 2.
    settings.HorizontalAlign = static_cast<int>(_alignment) % 3;
    settings.VerticalAlign = static_cast<int>(_alignment) / 3;
    return settings;
}

const TextLayout& Text::Layout() const {
    const ScreenRect rect = Rect();
    const TextLayoutSettings settings = LayoutSettings();
    // Font style, alignment and overflow need no dirty flag, because they show up in the settings.
    // The string does not, so SetText must set it.
    if (_layoutDirty || rect != _layoutRect || settings != _layoutSettings ||
        _layoutMeasure != TextMeasure::Generation()) {
        _layout = TextLayout::Build(_text, settings, rect);
        _layoutRect = rect;
        _layoutSettings = settings;
        _layoutMeasure = TextMeasure::Generation();
        _layoutDirty = false;
    }
    return _layout;
}

int Text::FindLinkAt(const Vector3& screenPoint, const Camera* camera) const {
    // No view point, or no character under it, gives -1.
    std::optional<Vector2> point = Camera::ScreenToView(camera, {screenPoint.x, screenPoint.y});
    if (!point) return -1;
    const TextLayout& layout = Layout();
    const int character = layout.CharacterAt(*point);
    return character < 0 ? -1 : layout.LinkAtCharacter(character);
}

void Text::SerializeFields(FieldSerializer& fields) {
    Graphic::SerializeFields(fields);
    fields.Field("text", _text);
    fields.Field("richText", _richText);
    fields.Field("fontSize", _fontSize);
    fields.Field("fontStyle", _fontStyle);
    fields.Field("alignment", _alignment);
    fields.Field("horizontalOverflow", _horizontalOverflow);
    // Reading writes the fields directly, bypassing the setters that mark the layout dirty.
    if (fields.IsReading()) _layoutDirty = true;
}

}  // namespace Engine
