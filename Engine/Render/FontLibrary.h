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
// Main thread only (SDL2_ttf is not thread-safe).
#include <map>
#include <string>
#include <tuple>
#include <vector>

struct _TTF_Font;

namespace Engine {

class FontLibrary {
public:
    // The families tried, in order.
    static constexpr const char* LatinFamily = "DejaVu Sans";
    static constexpr const char* CjkFamily = "WenQuanYi Micro Hei";

    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    int FaceCount() const { return static_cast<int>(_faces.size()); }
    // The first face with a glyph for `codePoint` (the first face when none has one).
    int FaceFor(char32_t codePoint, int pixelSize);
    // The font of a face at a pixel size (clamped to 1..512); null when it
    // cannot be opened.
    _TTF_Font* Get(int face, int pixelSize, bool bold, bool italic);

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
