#include "Engine/Ui/TextMeshText.h"

#include <algorithm>

#include "Engine/Scene/FieldSerializer.h"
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
    const TextLayout layout = TextLayout::Build(_text, false, rect, _fontSize);
    const std::u32string characters = Detail::ParseRichText(_text, false).Characters;
    _info.characterCount = static_cast<int>(characters.size());
    _info.characterInfo.resize(characters.size());
    const float w = layout.Advance(), h = layout.LineHeight();
    const auto& lines = layout.Lines();
    for (size_t row = 0; row < lines.size(); ++row) {
        const float top = rect.y + rect.height - static_cast<float>(row) * h - origin.y;
        for (int column = 0; column < lines[row].CharacterCount; ++column) {
            const auto index = static_cast<size_t>(lines[row].FirstCharacterIndex + column);
            TextCharacterInfo& info = _info.characterInfo[index];
            info.character = characters[index];
            const float left = rect.x + static_cast<float>(column) * w - origin.x;
            info.bottomLeft = {left, top - h, 0};
            info.topRight = {left + w, top, 0};
            info.baseLine = top - h + h * 0.2f;
            info.isVisible = !IsTextWhiteSpace(info.character);
            if (!info.isVisible) continue;
            info.vertexIndex = static_cast<int>(_info.vertices.size());
            _info.vertices.push_back({left, top - h, 0});
            _info.vertices.push_back({left, top, 0});
            _info.vertices.push_back({left + w, top, 0});
            _info.vertices.push_back({left + w, top - h, 0});
        }
    }
    // Line breaks take no cell.
    for (size_t i = 0; i < characters.size(); ++i) _info.characterInfo[i].character = characters[i];
    SetVerticesDirty();
}

TextBounds TextMeshText::bounds() const {
    if (_info.vertices.empty()) return {};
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
    for (size_t i = 0; i + 3 < v.size(); i += 4)
        vh.AddUIVertexQuad({UIVertex{v[i], c, {0, 0}}, UIVertex{v[i + 1], c, {0, 1}}, UIVertex{v[i + 2], c, {1, 1}},
                            UIVertex{v[i + 3], c, {1, 0}}});
}

void TextMeshText::SerializeFields(FieldSerializer& fields) {
    MaskableGraphic::SerializeFields(fields);
    fields.Field("text", _text);
    fields.Field("fontSize", _fontSize);
    if (fields.IsReading()) _havePropertiesChanged = true;
}

}  // namespace Engine
