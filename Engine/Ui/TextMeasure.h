#pragma once
// How wide the characters of a text are and how tall its lines, as the
// fonts that draw them say. The renderer's font library installs itself
// here (Engine/Render/FontLibrary.h), so the UI's text layout (TextLayout.h)
// places characters where the renderer draws them without the UI knowing
// the renderer. With nothing installed (headless, no renderer) the layout
// falls back to monospace cells.
//
// Main thread only.
#include <string_view>
#include <vector>

namespace Engine {

// A run of characters drawn in one style, at a size in pixels.
struct TextFont {
    int PixelSize = 14;
    bool Bold = false;
    bool Italic = false;
};

// In pixels: how far a character moves the pen, and the ascent and line
// skip of the font that draws it.
struct TextGlyphMetrics {
    float Advance = 0;
    float Ascent = 0;
    float LineSkip = 0;
};

class TextMeasure {
public:
    virtual ~TextMeasure() = default;

    // One entry per character of `characters`, a run in one style; a "\n"
    // moves the pen by nothing.
    virtual void MeasureRun(std::u32string_view characters, const TextFont& font,
                            std::vector<TextGlyphMetrics>& out) = 0;
    // The ascent and line skip of a line that holds no character.
    virtual TextGlyphMetrics EmptyLine(const TextFont& font) = 0;

    // The measure in use; null: monospace cells.
    static TextMeasure* Current();
    static void Install(TextMeasure* measure);
    // Removes `measure` when it is the one in use.
    static void Uninstall(const TextMeasure* measure);
    // Changes whenever the measure in use changes, so cached layouts can
    // tell they are stale.
    static unsigned Generation();
};

}  // namespace Engine
