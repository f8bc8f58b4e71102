#pragma once
// The fonts the renderer draws text with: system fonts of the installed font
// packages, found by family name through fontconfig, never by a path. A
// Latin face comes first and a CJK face second; each character is drawn in
// the first face that has a glyph for it, so Chinese texts and Latin digits
// mix in one line.
//
// Fonts open lazily, one per face, pixel size and style, and stay open for
// the library's life. A face whose family is not installed is left out with
// one warning on the console; with none, texts draw as nothing.
//
// A library with at least one face installs itself as the UI's text measure
// (Engine/Ui/TextMeasure.h) for its life, so the UI lays texts out in the
// fonts they are drawn in.
//
// Main thread only (SDL2_ttf is not thread-safe).
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "Engine/Ui/TextMeasure.h"

struct _TTF_Font;

namespace Engine {

class FontLibrary : public TextMeasure {
public:
    // The families tried, in order.
    static constexpr const char* LatinFamily = "DejaVu Sans";
    static constexpr const char* CjkFamily = "WenQuanYi Micro Hei";

    FontLibrary();
    ~FontLibrary() override;
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    int FaceCount() const { return static_cast<int>(_faces.size()); }
    // The first face with a glyph for `codePoint` (the first face when none has one).
    int FaceFor(char32_t codePoint, int pixelSize);
    // The font of a face at a pixel size (clamped to 1..512); null when it
    // cannot be opened.
    _TTF_Font* Get(int face, int pixelSize, bool bold, bool italic);

    // The font and advance (pixels) of each character of a run in one
    // style: each in the first face that has it, a space in its
    // neighbour's. The font is null when it cannot be opened.
    struct ShapedGlyph {
        _TTF_Font* Font = nullptr;
        int Advance = 0;
    };
    void ShapeRun(std::u32string_view characters, const TextFont& font, std::vector<ShapedGlyph>& out);

    void MeasureRun(std::u32string_view characters, const TextFont& font, std::vector<TextGlyphMetrics>& out) override;
    TextGlyphMetrics EmptyLine(const TextFont& font) override;

    // The file and collection index fontconfig gives for a family, when a
    // font of that very family is installed.
    struct Match {
        std::string File;
        int Index = 0;
    };
    static bool FindFamily(const std::string& family, Match& match);

private:
    std::vector<Match> _faces;
    std::map<std::tuple<int, int, bool, bool>, _TTF_Font*> _open;
};

}  // namespace Engine
