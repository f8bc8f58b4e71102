/*
 * Keeps a text's quads between mesh rebuilds so that code can move their vertices. The setters and
 * field reading only raise the changed flag; ForceMeshUpdate lays the text out, fills _info and
 * marks the mesh dirty. OnPopulateMesh draws whatever _info.vertices then holds and never lays
 * out, so a new string or size shows only after ForceMeshUpdate.
 */
#include "Engine/Ui/TextMeshText.h"

#include <algorithm>

#include "Engine/Scene/FieldSerializer.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/RichTextMarkup.h"
#include "Engine/Ui/TextLayout.h"
#include "Engine/Ui/TextVertices.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(TextMeshText, MaskableGraphic);

void TextMeshText::SetText(std::string text) {
    _text = std::move(text);
    _havePropertiesChanged = true;
}

void TextMeshText::SetFontSize(float size) {
    _fontSize = size;
    _havePropertiesChanged = true;
}

void TextMeshText::SetTextColor(const Color& color) {
    SetColor(color);
    _havePropertiesChanged = true;
}

void TextMeshText::ForceMeshUpdate() {
    _havePropertiesChanged = false;
    _info = {};
    const ScreenRect rect = Rect();
    const Vector2 origin = PivotPoint();
    TextLayoutSettings settings;
    settings.RichText = false;
    settings.FontSize = _fontSize;
    const Canvas* canvas = GetCanvas();
    settings.PixelsPerUnit = canvas ? canvas->ScaleFactor() : 1;
    const TextLayout layout = TextLayout::Build(_text, settings, rect);
    // Parsed with rich text off, as in the settings above, so that these indexes match the
    // layout's.
    const std::u32string characters = Detail::ParseRichText(_text, false).Characters;
    _info.characterCount = static_cast<int>(characters.size());
    _info.characterInfo.resize(characters.size());
    for (size_t index = 0; index < characters.size(); ++index) {
        TextCharacterInfo& info = _info.characterInfo[index];
        info.character = characters[index];
        // The entry keeps its defaults, with isVisible false and vertexIndex 0, so check isVisible
        // before using vertexIndex.
        if (info.character == U'\n') continue;  // a line break takes no box
        const ScreenRect box = layout.CharacterBox(static_cast<int>(index));
        const float left = box.x - origin.x, right = left + box.width;
        const float bottom = box.y - origin.y, top = bottom + box.height;
        info.bottomLeft = {left, bottom, 0};
        info.topRight = {right, top, 0};
        info.baseLine = layout.Baseline(static_cast<int>(index)) - origin.y;
        info.isVisible = !IsTextWhiteSpace(info.character);
        if (!info.isVisible) continue;
        // Taken before the four pushes: in "ab c" the "c" is the third visible character and gets
        // 8.
        info.vertexIndex = static_cast<int>(_info.vertices.size());
        _info.vertices.push_back({left, bottom, 0});
        _info.vertices.push_back({left, top, 0});
        _info.vertices.push_back({right, top, 0});
        _info.vertices.push_back({right, bottom, 0});
    }
    SetVerticesDirty();
}

TextBounds TextMeshText::Bounds() const {
    if (_info.vertices.empty()) return {};
    // Starting from a real vertex rather than zero keeps the pivot out of the box when the text
    // lies away from it.
    Vector3 lo = _info.vertices.front(), hi = lo;
    for (const Vector3& v : _info.vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    return {{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2},
            {(hi.x - lo.x) / 2, (hi.y - lo.y) / 2, (hi.z - lo.z) / 2}};
}

void TextMeshText::OnPopulateMesh(VertexHelper& vh) {
    const Color c = color();
    const auto& v = _info.vertices;
    // Code can resize the vertex list through textInfo(), so an incomplete last quad is skipped:
    // 10 vertices draw two quads.
    for (size_t i = 0; i + 3 < v.size(); i += 4)
        vh.AddUIVertexQuad({UIVertex{v[i], c, {0, 0}}, UIVertex{v[i + 1], c, {0, 1}}, UIVertex{v[i + 2], c, {1, 1}},
                            UIVertex{v[i + 3], c, {1, 0}}});
}

void TextMeshText::SerializeFields(FieldSerializer& fields) {
    MaskableGraphic::SerializeFields(fields);
    fields.Field("text", _text);
    fields.Field("fontSize", _fontSize);
    // Reading writes the fields without passing through the setters, so the flag is raised here.
    if (fields.IsReading()) _havePropertiesChanged = true;
}

}  // namespace Engine
