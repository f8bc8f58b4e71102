#pragma once
// Where the characters of a text sit: the one place that decides it, for
// the renderer that draws the text (Engine/Render/TextBlock.h) as for the
// UI that finds a character, a link or an image's place under a point.
//
// Characters are measured by the installed TextMeasure (TextMeasure.h), the
// fonts the renderer draws with, at the text's size in pixels (its size in
// canvas units times the canvas scale). Without one, every character takes
// a cell half its font size wide and its font size high.
//
// Lines break at "\n" and, when wrapping, before the word (or CJK
// character) that would pass the rectangle's right edge; a word longer than
// a line breaks where it passes, a space never starts a line's overhang, and
// a line holds at least one character. A line is as high as the tallest
// font on it; its characters share one baseline. Lines are aligned left,
// centre or right, the block of lines top, middle or bottom, in the
// rectangle; lines below its bottom overflow and still hold their places.
//
// Positions are kept in pixels from the block's top left (what the renderer
// draws with) and given in canvas units (y up) by the queries.
#include <string_view>
#include <vector>

#include "Engine/Device/ScreenRect.h"
#include "Engine/Scene/Vector2.h"
#include "Engine/Ui/LinkInfo.h"
#include "Engine/Ui/RichTextMarkup.h"
#include "Engine/Ui/TextMeasure.h"

namespace Engine {

struct TextLayoutSettings {
    bool RichText = true;
    float FontSize = 14;      // canvas units; below 1 counts as 1
    float PixelsPerUnit = 1;  // the canvas scale
    bool Bold = false;
    bool Wrap = true;
    int HorizontalAlign = 0;  // 0 left, 1 centre, 2 right
    int VerticalAlign = 0;    // 0 top, 1 middle, 2 bottom
    bool operator==(const TextLayoutSettings&) const = default;
};

class TextLayout {
public:
    struct Line {
        int FirstCharacterIndex = 0;
        int CharacterCount = 0;  // without the "\n" that ends it
        // Pixels: from the block's left and top, its width, height and ascent.
        float Left = 0, Top = 0, Width = 0, Height = 0, Ascent = 0;
    };

    TextLayout() = default;
    static TextLayout Build(std::string_view text, const TextLayoutSettings& settings, const ScreenRect& rect,
                            TextMeasure* measure = TextMeasure::Current());
    // Left and top aligned, wrapping, at a canvas scale of 1.
    static TextLayout Build(std::string_view text, bool richText, const ScreenRect& rect, float fontSize);

    // The font a run in `style` is measured (and drawn) in.
    static TextFont FontOf(const Detail::RichTextStyle& style, const TextLayoutSettings& settings);

    // Visible characters, tags excluded; a "\n" counts as one.
    int CharacterCount() const { return static_cast<int>(_glyphs.size()); }
    const std::vector<LinkInfo>& Links() const { return _links; }
    const std::vector<Line>& Lines() const { return _lines; }
    const ScreenRect& Bounds() const { return _rect; }

    // Pixels: the block of lines, and a character's pen position from the
    // block's left and its advance.
    float BlockWidth() const { return _blockWidth; }
    float BlockHeight() const { return _blockHeight; }
    float CharacterX(int index) const { return _glyphs[static_cast<size_t>(index)].X; }
    float CharacterAdvance(int index) const { return _glyphs[static_cast<size_t>(index)].Advance; }

    // The box a character takes, its advance wide and its line high, in
    // canvas units; empty for an index out of range.
    ScreenRect CharacterBox(int index) const;
    // The baseline of a character's line (canvas units, y up); 0 for an
    // index out of range.
    float Baseline(int index) const;
    // The line a character lies on, or -1.
    int LineOf(int index) const;

    // The character whose box holds the point (in the canvas's space), or -1.
    int CharacterAt(Vector2 point) const;
    // The first link covering the character, or -1.
    int LinkAtCharacter(int characterIndex) const;

private:
    struct Glyph {
        float X = 0, Advance = 0;
        int Line = 0;
    };
    // The block's top left in canvas units.
    Vector2 BlockOrigin() const;

    ScreenRect _rect;
    TextLayoutSettings _settings;
    float _blockWidth = 0, _blockHeight = 0;
    std::vector<Glyph> _glyphs;
    std::vector<LinkInfo> _links;
    std::vector<Line> _lines;
};

}  // namespace Engine
