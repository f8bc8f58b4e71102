#pragma once
// Where the characters of a text sit: a monospace layout, so that a point on
// the text maps to one character and so to a link.
//
// Every character takes a cell half the font size wide and the font size
// high. Lines run from the top of the rectangle down; a line breaks at "\n"
// and where the next cell would pass the right edge (at least one character
// per line). Lines below the bottom edge overflow and still hold their cells.
#include <string_view>
#include <vector>

#include "Engine/Device/ScreenRect.h"
#include "Engine/Scene/Vector2.h"
#include "Engine/Ui/LinkInfo.h"

namespace Engine {

class TextLayout {
public:
    struct Line {
        int FirstCharacterIndex = 0;
        int CharacterCount = 0;  // without the "\n" that ends it
    };

    TextLayout() = default;
    // `fontSize` below 1 counts as 1.
    static TextLayout Build(std::string_view text, bool richText, const ScreenRect& rect, float fontSize);

    // Visible characters, tags excluded; a "\n" counts as one.
    int CharacterCount() const { return _characterCount; }
    const std::vector<LinkInfo>& Links() const { return _links; }
    const std::vector<Line>& Lines() const { return _lines; }

    // A cell's size: Advance() wide, LineHeight() high; cells run from the
    // rectangle's top left.
    float Advance() const { return _advance; }
    float LineHeight() const { return _lineHeight; }
    const ScreenRect& Bounds() const { return _rect; }

    // The character whose cell holds the point (in the canvas's space), or -1.
    int CharacterAt(Vector2 point) const;
    // The first link covering the character, or -1.
    int LinkAtCharacter(int characterIndex) const;

private:
    ScreenRect _rect;
    float _advance = 0, _lineHeight = 0;
    int _characterCount = 0;
    std::vector<LinkInfo> _links;
    std::vector<Line> _lines;
};

}  // namespace Engine
