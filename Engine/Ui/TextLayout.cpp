/*
 * Turns a string into lines and pen positions, then answers where a character sits and which one
 * lies under a point. Build works in passes, each needing the one before: parse the markup,
 * measure it run by run, break lines, set heights and pen positions, align. Measurements, glyphs
 * and parsed characters share one index, which every pass relies on. Stored numbers are pixels
 * growing downwards; the queries divide by PixelsPerUnit and subtract from BlockOrigin to reach
 * canvas units with y up.
 */
#include "Engine/Ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "Engine/Ui/RichTextMarkup.h"

namespace Engine {
namespace {

// Build lets a line break before and after these characters without a space. Hangul syllables
// (from 0xAC00) fall outside the ranges, so they break only as words do.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Monospace cells when no fonts are installed: half the size wide, the size high.
TextGlyphMetrics Cell(float pixels) { return {pixels / 2, pixels * 0.8f, pixels}; }

}  // namespace

// A size in the style wins over the settings' size, while bold from either side counts. The pixel
// size is rounded and kept at 1 or more: 14 units at a scale of 1.5 give 21.
TextFont TextLayout::FontOf(const Detail::RichTextStyle& style, const TextLayoutSettings& settings) {
    const float units = style.Size.value_or(settings.FontSize);
    return {std::max(1, static_cast<int>(std::lround(units * settings.PixelsPerUnit))), settings.Bold || style.Bold,
            style.Italic};
}

TextLayout TextLayout::Build(std::string_view text, bool richText, const ScreenRect& rect, float fontSize) {
    TextLayoutSettings settings;
    settings.RichText = richText;
    settings.FontSize = fontSize;
    return Build(text, settings, rect);
}

TextLayout TextLayout::Build(std::string_view text, const TextLayoutSettings& settings, const ScreenRect& rect,
                             TextMeasure* measure) {
    Detail::RichTextMarkup markup = Detail::ParseRichText(text, settings.RichText);
    TextLayout layout;
    layout._rect = rect;
    layout._settings = settings;
    // The queries divide by the scale, so zero or a negative value becomes 1.
    layout._settings.PixelsPerUnit = settings.PixelsPerUnit > 0 ? settings.PixelsPerUnit : 1;
    layout._links = std::move(markup.Links);
    const float ppu = layout._settings.PixelsPerUnit;

    // Measure, one run of one style at a time.
    std::vector<TextGlyphMetrics> metrics;
    metrics.reserve(markup.Characters.size());
    std::vector<TextGlyphMetrics> run;
    for (const Detail::RichTextRun& r : markup.Runs) {
        const float units = r.Style.Size.value_or(settings.FontSize);
        const std::u32string_view characters =
            std::u32string_view(markup.Characters)
                .substr(static_cast<size_t>(r.FirstCharacterIndex), static_cast<size_t>(r.CharacterCount));
        if (measure) {
            run.clear();
            measure->MeasureRun(characters, FontOf(r.Style, layout._settings), run);
            // Pads with zero metrics or cuts the surplus if the measure returned another count;
            // otherwise every later character would read its neighbour's metrics.
            run.resize(characters.size());
            metrics.insert(metrics.end(), run.begin(), run.end());
        } else {
            for (char32_t c : characters) {
                // For example, 14 units at a scale of 2 give a cell 14 wide and 28 high, with an
                // ascent of 22.4.
                TextGlyphMetrics cell = Cell(std::max(units, 1.0f) * ppu);
                if (c == U'\n') cell.Advance = 0;
                metrics.push_back(cell);
            }
        }
    }
    // Characters after the last run get zero metrics, so each character index is valid below.
    metrics.resize(markup.Characters.size());
    layout._glyphs.resize(metrics.size());

    // Break into lines.
    const float wrapWidth = settings.Wrap ? std::max(1.0f, std::round(rect.width * ppu)) : 0;
    const std::u32string& chars = markup.Characters;
    Line line;
    size_t lastBreak = 0;  // index after which the line may break; 0: none yet
    float widthAtBreak = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i];
        if (c == U'\n') {
            layout._lines.push_back(line);
            line = {static_cast<int>(i) + 1, 0};
            lastBreak = 0;
            continue;
        }
        const float advance = metrics[i].Advance;
        // The count test lets an empty line take any character, which keeps one wider than the
        // line from breaking forever. Spaces may run past the edge.
        if (wrapWidth > 0 && line.CharacterCount > 0 && line.Width + advance > wrapWidth && c != U' ') {
            // Break right before this character if it is CJK, if the line has had no break point
            // (a word longer than the line), or if it starts a word.
            const bool breakHere = IsCjk(c) || lastBreak == 0 || chars[i - 1] == U' ';
            if (breakHere) {
                layout._lines.push_back(line);
                line = {static_cast<int>(i), 0};
            } else {  // carry the unfinished word to the next line
                // With a wrap width of 35 and cells 7 wide, "ab cdef" overflows at "e": lastBreak
                // is 3 and widthAtBreak 21, so the line ends with 3 characters, and "cd" moves
                // down as 2 characters of width 14.
                Line done = line;
                done.CharacterCount = static_cast<int>(lastBreak) - line.FirstCharacterIndex;
                done.Width = widthAtBreak;
                layout._lines.push_back(done);
                const float carried = line.Width - widthAtBreak;
                line = {static_cast<int>(lastBreak), line.CharacterCount - done.CharacterCount};
                line.Width = carried;
            }
            // The break point belongs to the line just closed; kept, it would give the next line a
            // wrong count.
            lastBreak = 0;
        }
        ++line.CharacterCount;
        line.Width += advance;
        if (c == U' ' || IsCjk(c)) {
            lastBreak = i + 1;
            widthAtBreak = line.Width;
        }
    }
    // Pushed even when empty, so an empty text has one line and a final "\n" is followed by an
    // empty one.
    layout._lines.push_back(line);

    // Line heights from the fonts on each line (an empty line takes the base size), pen positions.
    const TextGlyphMetrics empty =
        measure ? measure->EmptyLine(FontOf({}, layout._settings)) : Cell(std::max(settings.FontSize, 1.0f) * ppu);
    float top = 0;
    for (size_t l = 0; l < layout._lines.size(); ++l) {
        Line& ln = layout._lines[l];
        ln.Top = top;
        ln.Ascent = ln.CharacterCount > 0 ? 0 : empty.Ascent;
        ln.Height = ln.CharacterCount > 0 ? 0 : empty.LineSkip;
        float x = 0;
        for (int i = ln.FirstCharacterIndex; i < ln.FirstCharacterIndex + ln.CharacterCount; ++i) {
            const TextGlyphMetrics& m = metrics[static_cast<size_t>(i)];
            ln.Ascent = std::max(ln.Ascent, m.Ascent);
            ln.Height = std::max(ln.Height, m.LineSkip);
            // X leaves out the line's Left, which is known only once all widths are in; readers
            // add the two.
            layout._glyphs[static_cast<size_t>(i)] = {x, m.Advance, static_cast<int>(l)};
            x += m.Advance;
        }
        // The "\n" that ends the line sits at its end.
        const auto end = static_cast<size_t>(ln.FirstCharacterIndex + ln.CharacterCount);
        if (end < chars.size() && chars[end] == U'\n') layout._glyphs[end] = {x, 0, static_cast<int>(l)};
        top += ln.Height;
        if (!settings.Wrap) layout._blockWidth = std::max(layout._blockWidth, ln.Width);
    }
    // When wrapping, lines align within the whole width; otherwise within the widest line.
    if (settings.Wrap) layout._blockWidth = wrapWidth;
    layout._blockHeight = top;
    // The alignment 0, 1 or 2 over 2 gives none, half or all of the spare width: a 60 pixel line
    // centred in a block of 100 starts at 20.
    for (Line& ln : layout._lines)
        ln.Left = (layout._blockWidth - ln.Width) * static_cast<float>(settings.HorizontalAlign) / 2;
    return layout;
}

// The top edge is rect.y plus its height, and the spare height is taken off downwards. A block 40
// pixels high at a scale of 2, in the middle of a rectangle 100 high at y 0, has its top at 100 -
// 80 / 2 = 60.
Vector2 TextLayout::BlockOrigin() const {
    const float ppu = _settings.PixelsPerUnit;
    return {
        _rect.x + (_rect.width - _blockWidth / ppu) * static_cast<float>(_settings.HorizontalAlign) / 2,
        _rect.y + _rect.height - (_rect.height - _blockHeight / ppu) * static_cast<float>(_settings.VerticalAlign) / 2};
}

int TextLayout::LineOf(int index) const {
    return index >= 0 && index < CharacterCount() ? _glyphs[static_cast<size_t>(index)].Line : -1;
}

ScreenRect TextLayout::CharacterBox(int index) const {
    const int l = LineOf(index);
    if (l < 0) return {};
    const float ppu = _settings.PixelsPerUnit;
    const Line& line = _lines[static_cast<size_t>(l)];
    const Glyph& g = _glyphs[static_cast<size_t>(index)];
    const Vector2 origin = BlockOrigin();
    // The rectangle's y is its bottom edge, hence the line's height is subtracted along with its
    // top.
    return {origin.x + (line.Left + g.X) / ppu, origin.y - (line.Top + line.Height) / ppu, g.Advance / ppu,
            line.Height / ppu};
}

float TextLayout::Baseline(int index) const {
    const int l = LineOf(index);
    if (l < 0) return 0;
    const Line& line = _lines[static_cast<size_t>(l)];
    return BlockOrigin().y - (line.Top + line.Ascent) / _settings.PixelsPerUnit;
}

int TextLayout::CharacterAt(Vector2 point) const {
    const float ppu = _settings.PixelsPerUnit;
    const Vector2 origin = BlockOrigin();
    const float down = (origin.y - point.y) * ppu;
    if (down < 0) return -1;
    for (const Line& line : _lines) {
        // Ranges include their start and leave out their end, so a point on a shared edge belongs
        // to the lower line, or below to the character on the right.
        if (down < line.Top || down >= line.Top + line.Height) continue;
        const float across = (point.x - origin.x) * ppu - line.Left;
        for (int i = line.FirstCharacterIndex; i < line.FirstCharacterIndex + line.CharacterCount; ++i) {
            const Glyph& g = _glyphs[static_cast<size_t>(i)];
            if (across >= g.X && across < g.X + g.Advance) return i;
        }
        return -1;
    }
    return -1;
}

int TextLayout::LinkAtCharacter(int characterIndex) const {
    for (size_t i = 0; i < _links.size(); ++i) {
        const LinkInfo& link = _links[i];
        if (characterIndex >= link.FirstCharacterIndex &&
            characterIndex < link.FirstCharacterIndex + link.CharacterCount)
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace Engine
