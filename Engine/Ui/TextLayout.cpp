#include "Engine/Ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "Engine/Ui/RichTextMarkup.h"

namespace Engine {

TextLayout TextLayout::Build(std::string_view text, bool richText, const ScreenRect& rect, float fontSize) {
    Detail::RichTextMarkup markup = Detail::ParseRichText(text, richText);
    TextLayout layout;
    layout._rect = rect;
    layout._lineHeight = std::max(fontSize, 1.0f);
    layout._advance = layout._lineHeight / 2;
    layout._characterCount = static_cast<int>(markup.Characters.size());
    layout._links = std::move(markup.Links);

    const int columns = std::max(1, static_cast<int>(std::floor(rect.width / layout._advance)));
    Line line;
    for (int i = 0; i < layout._characterCount; ++i) {
        if (markup.Characters[i] == U'\n') {
            layout._lines.push_back(line);
            line = {i + 1, 0};
            continue;
        }
        if (line.CharacterCount == columns) {
            layout._lines.push_back(line);
            line = {i, 0};
        }
        ++line.CharacterCount;
    }
    layout._lines.push_back(line);
    return layout;
}

int TextLayout::CharacterAt(Vector2 point) const {
    const float down = _rect.y + _rect.height - point.y;
    const float across = point.x - _rect.x;
    if (down < 0 || across < 0 || _lineHeight <= 0) return -1;
    const auto row = static_cast<size_t>(down / _lineHeight);
    if (row >= _lines.size()) return -1;
    const auto column = static_cast<int>(across / _advance);
    const Line& line = _lines[row];
    return column < line.CharacterCount ? line.FirstCharacterIndex + column : -1;
}

int TextLayout::LinkAtCharacter(int characterIndex) const {
    for (size_t i = 0; i < _links.size(); ++i) {
        const LinkInfo& link = _links[i];
        if (characterIndex >= link.FirstCharacterIndex && characterIndex < link.FirstCharacterIndex + link.CharacterCount)
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace Engine
