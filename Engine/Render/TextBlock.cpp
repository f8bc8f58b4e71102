/*
 * Renders a rich text into one transparent RGBA surface. RenderTextBlock parses the markup, has
 * Shape pick a font and tint for each character, and builds the layout that gives the pen
 * positions. It then rasterizes glyph by glyph and blends each into the block with Over. Glyphs
 * and layout share one character index, so both must come from the same text and settings.
 */
#include "Engine/Render/TextBlock.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Engine/Ui/RichTextMarkup.h"

namespace Engine {
namespace {

struct Glyph {
    char32_t CodePoint;
    TTF_Font* Font;
    SDL_Color Tint;
};

Uint8 Channel(float value) { return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255)); }

// Each character's font and tint; the layout measured the same runs in the same fonts.
std::vector<Glyph> Shape(FontLibrary& fonts, const TextBlockRequest& request, const Detail::RichTextMarkup& markup) {
    std::vector<Glyph> glyphs;
    glyphs.reserve(markup.Characters.size());
    std::vector<FontLibrary::ShapedGlyph> shaped;
    for (const Detail::RichTextRun& run : markup.Runs) {
        const Color color = run.Style.TextColor.value_or(request.TextColor);
        // A run's own colour has its alpha multiplied by the text's, so fading the text fades
        // coloured runs too. Without one, color already is the text colour, and multiplying again
        // would turn alpha 0.5 into 0.25.
        const SDL_Color tint{Channel(color.r), Channel(color.g), Channel(color.b),
                             Channel(color.a * (run.Style.TextColor ? request.TextColor.a : 1))};
        shaped.clear();
        fonts.ShapeRun(
            std::u32string_view(markup.Characters)
                .substr(static_cast<size_t>(run.FirstCharacterIndex), static_cast<size_t>(run.CharacterCount)),
            TextLayout::FontOf(run.Style, request.Layout), shaped);
        // Relies on ShapeRun giving one entry per character, in order, since k indexes both lists.
        for (size_t k = 0; k < shaped.size(); ++k)
            glyphs.push_back(
                {markup.Characters[static_cast<size_t>(run.FirstCharacterIndex) + k], shaped[k].Font, tint});
    }
    return glyphs;
}

// Lays `from` over `to` at (x, y), both RGBA32 with straight alpha, so
// glyphs whose ink passes their advance blend with their neighbours.
void Over(const SDL_Surface& from, SDL_Surface& to, int x, int y) {
    // Starting at -y skips rows above the target: y = -3 begins at source row 3. Columns are
    // clipped the same way.
    for (int row = std::max(0, -y); row < from.h && y + row < to.h; ++row) {
        const auto* src = static_cast<const Uint8*>(from.pixels) + row * from.pitch;
        auto* dst = static_cast<Uint8*>(to.pixels) + (y + row) * to.pitch;
        for (int column = std::max(0, -x); column < from.w && x + column < to.w; ++column) {
            const Uint8* s = src + column * 4;
            Uint8* d = dst + (x + column) * 4;
            const float sa = s[3] / 255.0f, da = d[3] / 255.0f;
            // Two half-opaque layers give 0.5 + 0.5 * 0.5 = 0.75.
            const float a = sa + da * (1 - sa);
            // Both pixels are fully transparent here, and the colour formula below would divide by
            // zero.
            if (a <= 0) continue;
            // Colours are weighted by their alpha and divided by the result's, which keeps them
            // straight; over an empty pixel the glyph's colour passes through unchanged.
            for (int k = 0; k < 3; ++k) d[k] = static_cast<Uint8>(std::lround((s[k] * sa + d[k] * da * (1 - sa)) / a));
            d[3] = static_cast<Uint8>(std::lround(a * 255));
        }
    }
}

}  // namespace

SDL_Surface* RenderTextBlock(FontLibrary& fonts, const TextBlockRequest& request) {
    if (request.Text.empty() || fonts.FaceCount() == 0) return nullptr;
    const Detail::RichTextMarkup markup = Detail::ParseRichText(request.Text, request.Layout.RichText);
    const std::vector<Glyph> glyphs = Shape(fonts, request, markup);
    const TextLayout layout = TextLayout::Build(request.Text, request.Layout, {0, 0, request.Width, 0}, &fonts);
    // The drawing loop indexes glyphs by layout positions, so differing counts give up before any
    // surface exists.
    if (static_cast<int>(glyphs.size()) != layout.CharacterCount()) return nullptr;
    // Rounded up so that a fractional size keeps its last partial pixel: 40.2 becomes 41.
    const int blockWidth = static_cast<int>(std::ceil(layout.BlockWidth()));
    const int blockHeight = static_cast<int>(std::ceil(layout.BlockHeight()));
    if (blockWidth <= 0 || blockHeight <= 0) return nullptr;

    SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, blockWidth, blockHeight, 32, SDL_PIXELFORMAT_RGBA32);
    if (!block) return nullptr;
    SDL_FillRect(block, nullptr, SDL_MapRGBA(block->format, 0, 0, 0, 0));
    for (const TextLayout::Line& line : layout.Lines())
        for (int i = line.FirstCharacterIndex; i < line.FirstCharacterIndex + line.CharacterCount; ++i) {
            const Glyph& g = glyphs[static_cast<size_t>(i)];
            if (!g.Font || g.CodePoint == U' ') continue;
            // Glyph by glyph at the layout's pen positions: no shaping or kerning moves them.
            SDL_Surface* drawn = TTF_RenderGlyph32_Blended(g.Font, static_cast<Uint32>(g.CodePoint), g.Tint);
            // A glyph that fails to render or convert is left out, and the rest of the text still
            // draws.
            if (!drawn) continue;
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(drawn);
            if (!rgba) continue;
            // The line's baseline is Top + Ascent, and subtracting the glyph font's own ascent
            // puts mixed sizes on it: with Top 0 and Ascent 30, a font of ascent 20 starts at y
            // 10.
            Over(*rgba, *block, static_cast<int>(std::lround(line.Left + layout.CharacterX(i))),
                 static_cast<int>(std::lround(line.Top + line.Ascent)) - TTF_FontAscent(g.Font));
            SDL_FreeSurface(rgba);
        }
    return block;
}

}  // namespace Engine
