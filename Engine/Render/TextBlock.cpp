#include "Engine/Render/TextBlock.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <SDL_ttf.h>

#include "Engine/Ui/RichTextMarkup.h"

namespace Engine {
namespace {

struct Glyph {
    char32_t CodePoint;
    TTF_Font* Font;
    SDL_Color Tint;
    int Advance;
};

struct Line {
    size_t First = 0, Count = 0;  // into the glyphs
    int Width = 0;
};

bool IsCjk(char32_t c) { return c >= 0x2E80 && c <= 0x9FFF ? true : (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF); }

Uint8 Channel(float value) { return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255)); }

void AppendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::vector<Glyph> Shape(FontLibrary& fonts, const TextBlockRequest& request, const Detail::RichTextMarkup& markup) {
    std::vector<Glyph> glyphs;
    glyphs.reserve(markup.Characters.size());
    for (const Detail::RichTextRun& run : markup.Runs) {
        const float units = run.Style.Size.value_or(request.FontSize);
        const int pixels = std::max(1, static_cast<int>(std::lround(units * request.PixelsPerUnit)));
        const Color color = run.Style.TextColor.value_or(request.TextColor);
        const SDL_Color tint{Channel(color.r), Channel(color.g), Channel(color.b),
                             Channel(color.a * (run.Style.TextColor ? request.TextColor.a : 1))};
        const bool bold = request.Bold || run.Style.Bold;
        int face = 0;
        for (int i = run.FirstCharacterIndex; i < run.FirstCharacterIndex + run.CharacterCount; ++i) {
            const char32_t c = markup.Characters[i];
            if (c != U' ' && c != U'\n') face = fonts.FaceFor(c, pixels);  // spaces keep their neighbour's face
            TTF_Font* font = fonts.Get(face, pixels, bold, run.Style.Italic);
            int advance = 0;
            if (font && c != U'\n' && TTF_GlyphMetrics32(font, static_cast<Uint32>(c), nullptr, nullptr, nullptr, nullptr, &advance) != 0)
                advance = 0;
            glyphs.push_back({c, font, tint, advance});
        }
    }
    return glyphs;
}

std::vector<Line> BreakLines(const std::vector<Glyph>& glyphs, int wrapWidth) {
    std::vector<Line> lines;
    Line line;
    size_t lastBreak = 0;  // glyph index after which the line may break; 0: none yet
    int widthAtBreak = 0;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        if (g.CodePoint == U'\n') {
            lines.push_back(line);
            line = {i + 1, 0, 0};
            lastBreak = 0;
            continue;
        }
        if (wrapWidth > 0 && line.Count > 0 && line.Width + g.Advance > wrapWidth && g.CodePoint != U' ') {
            const bool breakHere = IsCjk(g.CodePoint) || lastBreak == 0 || glyphs[i - 1].CodePoint == U' ';
            if (breakHere) {
                lines.push_back(line);
                line = {i, 0, 0};
            } else {  // carry the unfinished word to the next line
                Line done{line.First, lastBreak - line.First, widthAtBreak};
                lines.push_back(done);
                line = {lastBreak, line.Count - done.Count, line.Width - widthAtBreak};
            }
            lastBreak = 0;
        }
        ++line.Count;
        line.Width += g.Advance;
        if (g.CodePoint == U' ' || IsCjk(g.CodePoint)) {
            lastBreak = i + 1;
            widthAtBreak = line.Width;
        }
    }
    lines.push_back(line);
    return lines;
}

}  // namespace

SDL_Surface* RenderTextBlock(FontLibrary& fonts, const TextBlockRequest& request) {
    if (request.Text.empty() || fonts.FaceCount() == 0) return nullptr;
    const Detail::RichTextMarkup markup = Detail::ParseRichText(request.Text, request.RichText);
    const std::vector<Glyph> glyphs = Shape(fonts, request, markup);
    const std::vector<Line> lines = BreakLines(glyphs, request.WrapWidth);

    // Line metrics from the fonts on each line (an empty line takes the base size).
    TTF_Font* baseFont = fonts.Get(0, std::max(1, static_cast<int>(std::lround(request.FontSize * request.PixelsPerUnit))),
                                   request.Bold, false);
    std::vector<int> ascents, heights;
    int blockWidth = std::max(0, request.WrapWidth), blockHeight = 0;
    for (const Line& line : lines) {
        int ascent = baseFont ? TTF_FontAscent(baseFont) : 0, height = baseFont ? TTF_FontLineSkip(baseFont) : 0;
        if (line.Count > 0) ascent = height = 0;
        for (size_t i = line.First; i < line.First + line.Count; ++i)
            if (glyphs[i].Font) {
                ascent = std::max(ascent, TTF_FontAscent(glyphs[i].Font));
                height = std::max(height, TTF_FontLineSkip(glyphs[i].Font));
            }
        ascents.push_back(ascent);
        heights.push_back(height);
        blockHeight += height;
        if (request.WrapWidth <= 0) blockWidth = std::max(blockWidth, line.Width);
    }
    if (blockWidth <= 0 || blockHeight <= 0) return nullptr;

    SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, blockWidth, blockHeight, 32, SDL_PIXELFORMAT_RGBA32);
    if (!block) return nullptr;
    SDL_FillRect(block, nullptr, SDL_MapRGBA(block->format, 0, 0, 0, 0));
    int top = 0;
    for (size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        int x = request.HorizontalAlign == 1 ? (blockWidth - line.Width) / 2
              : request.HorizontalAlign == 2 ? blockWidth - line.Width : 0;
        // One piece per run of glyphs in the same font and tint.
        for (size_t i = line.First; i < line.First + line.Count;) {
            size_t end = i;
            std::string utf8;
            int width = 0;
            while (end < line.First + line.Count && glyphs[end].Font == glyphs[i].Font &&
                   std::memcmp(&glyphs[end].Tint, &glyphs[i].Tint, sizeof(SDL_Color)) == 0) {
                AppendUtf8(glyphs[end].CodePoint, utf8);
                width += glyphs[end].Advance;
                ++end;
            }
            if (TTF_Font* font = glyphs[i].Font) {
                if (SDL_Surface* piece = TTF_RenderUTF8_Blended(font, utf8.c_str(), glyphs[i].Tint)) {
                    // Pieces do not overlap: copy their pixels as they are.
                    SDL_SetSurfaceBlendMode(piece, SDL_BLENDMODE_NONE);
                    SDL_Rect to{x, top + ascents[l] - TTF_FontAscent(font), piece->w, piece->h};
                    SDL_BlitSurface(piece, nullptr, block, &to);
                    SDL_FreeSurface(piece);
                }
            }
            x += width;
            i = end;
        }
        top += heights[l];
    }
    return block;
}

}  // namespace Engine
