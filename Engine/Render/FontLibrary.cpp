/*
 * Finds the installed faces once at construction, then opens fonts on demand and answers text
 * measurements from them. ShapeRun is the centre: it picks a face for each character through
 * FaceFor, which probes fonts through Get, and MeasureRun turns its result into metrics. Get owns
 * the cache, so the pointers handed out stay valid until the library is destroyed.
 */
#include "Engine/Render/FontLibrary.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>

#include "Engine/Console/Console.h"
#include "Engine/Core/Ascii.h"

namespace Engine {
bool FontLibrary::FindFamily(const std::string& family, Match& match) {
    if (!FcInit()) return false;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!pattern) return false;
    // FcFontMatch expects both substitutions to have been applied to the pattern first.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!found) return false;
    bool same = false;
    FcChar8* name = nullptr;
    // fontconfig always answers something; only a font of the family itself counts.
    for (int i = 0; FcPatternGetString(found, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (Ascii::EqualIgnoringCase(reinterpret_cast<const char*>(name), family)) same = true;
    FcChar8* file = nullptr;
    int index = 0;
    if (same && FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(found, FC_INDEX, 0, &index);
        // The file name belongs to `found`, so it is copied into the match before that pattern is
        // destroyed.
        match = {reinterpret_cast<const char*>(file), index};
    } else {
        same = false;
    }
    FcPatternDestroy(found);
    return same;
}

FontLibrary::FontLibrary() {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Console::Warning(std::string("FontLibrary: the font engine did not start: ") + TTF_GetError());
        return;
    }
    for (const char* family : {LatinFamily, CjkFamily}) {
        Match match;
        if (FindFamily(family, match))
            _faces.push_back(match);
        else
            Console::Warning(std::string("FontLibrary: the font family '") + family + "' is not installed.");
    }
    // The address of this object is handed out here, which is why the class cannot be copied.
    // Without a face nothing is installed.
    if (!_faces.empty()) Install(this);
}

FontLibrary::~FontLibrary() {
    // Stops measuring through this object before its fonts close.
    Uninstall(this);
    for (auto& [key, font] : _open)
        if (font) TTF_CloseFont(font);
}

TTF_Font* FontLibrary::Get(int face, int pixelSize, bool bold, bool italic) {
    if (face < 0 || face >= FaceCount()) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, 512);
    // Built from the clamped size, so requests for 600 and 512 share one font.
    auto key = std::make_tuple(face, pixelSize, bold, italic);
    auto it = _open.find(key);
    if (it != _open.end()) return it->second;
    TTF_Font* font = TTF_OpenFontIndex(_faces[face].File.c_str(), pixelSize, _faces[face].Index);
    if (font) TTF_SetFontStyle(font, (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0));
    // A failed open is stored as null too, so it is not tried again for each character.
    _open.emplace(key, font);
    return font;
}

int FontLibrary::FaceFor(char32_t codePoint, int pixelSize) {
    for (int face = 0; face < FaceCount(); ++face) {
        // Coverage is tested on the plain style whatever style is drawn, so bold and italic text
        // choose the same faces.
        TTF_Font* font = Get(face, pixelSize, false, false);
        if (font && TTF_GlyphIsProvided32(font, static_cast<Uint32>(codePoint))) return face;
    }
    return 0;
}

void FontLibrary::ShapeRun(std::u32string_view characters, const TextFont& font, std::vector<ShapedGlyph>& out) {
    int face = 0;
    for (char32_t c : characters) {
        // Spaces and line breaks keep the face of the character before them, or face 0 at the
        // start of a run. This avoids a change of font at every gap between words.
        if (c != U' ' && c != U'\n') face = FaceFor(c, font.PixelSize);
        TTF_Font* drawn = Get(face, font.PixelSize, font.Bold, font.Italic);
        int advance = 0;
        if (drawn && c != U'\n' &&
            TTF_GlyphMetrics32(drawn, static_cast<Uint32>(c), nullptr, nullptr, nullptr, nullptr, &advance) != 0)
            advance = 0;
        // One entry is added for each input character, line breaks included, so indices into the
        // result match the run.
        out.push_back({drawn, advance});
    }
}

void FontLibrary::MeasureRun(std::u32string_view characters, const TextFont& font, std::vector<TextGlyphMetrics>& out) {
    std::vector<ShapedGlyph> shaped;
    ShapeRun(characters, font, shaped);
    for (const ShapedGlyph& g : shaped) {
        TextGlyphMetrics m{static_cast<float>(g.Advance), 0, 0};
        if (g.Font) {
            m.Ascent = static_cast<float>(TTF_FontAscent(g.Font));
            m.LineSkip = static_cast<float>(TTF_FontLineSkip(g.Font));
        }
        out.push_back(m);
    }
}

TextGlyphMetrics FontLibrary::EmptyLine(const TextFont& font) {
    // No character decides the face here, so the first one sets the height.
    TTF_Font* base = Get(0, font.PixelSize, font.Bold, font.Italic);
    if (!base) return {};
    return {0, static_cast<float>(TTF_FontAscent(base)), static_cast<float>(TTF_FontLineSkip(base))};
}

}  // namespace Engine
