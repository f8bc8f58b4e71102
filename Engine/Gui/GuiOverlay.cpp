/*
 * Copies a finished ImGui pass into buffers of its own and replays it through SDL. Take stores the
 * scaled vertices, indices and clip rectangles, and the font atlas pixels when their generation
 * changes; Draw then works from these copies alone, so one pass can be drawn on several renderers.
 * SDL textures belong to one renderer, so atlas textures and solid colour tiles are cached per
 * renderer, made on first use and dropped by Forget. On the input side, HandleEvent turns SDL
 * events into the GuiInput entries that a pass takes.
 */
#include "Engine/Gui/GuiOverlay.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Engine/Gui/GuiInput.h"
#include "Engine/Gui/GuiSystem.h"

namespace Engine {
namespace {

// Translucent fills at least this large are drawn by tiles (see Fill).
constexpr float TiledFillArea = 64 * 64;
constexpr int TileSize = 256;
// Distinct tile colours kept per renderer before they are all made afresh.
constexpr std::size_t MaxTiles = 32;

}  // namespace

// SDL frees a renderer's textures together with the renderer, so one that is destroyed earlier has
// to go through Forget first, or its textures would be destroyed twice.
GuiOverlay::~GuiOverlay() { Clear(); }

// The atlas pixels and their generation stay, so a later Draw can build its texture again. With
// the list count at zero, Draw does nothing until the next Take.
void GuiOverlay::Clear() {
    for (auto& [renderer, atlas] : _atlases) SDL_DestroyTexture(atlas.texture);
    _atlases.clear();
    for (auto& [key, tile] : _tiles) SDL_DestroyTexture(tile);
    _tiles.clear();
    _listCount = 0;
}

void GuiOverlay::ForgetTiles(SDL_Renderer* renderer) {
    // Keys are ordered by renderer, then colour, so the tiles of one renderer lie side by side and
    // colour 0 is a lower bound for them.
    for (auto it = _tiles.lower_bound({renderer, 0}); it != _tiles.end() && it->first.first == renderer;) {
        SDL_DestroyTexture(it->second);
        it = _tiles.erase(it);
    }
}

// Drops only what was made for this renderer; drawing on it again builds the textures anew from
// the kept pixels.
void GuiOverlay::Forget(SDL_Renderer* renderer) {
    ForgetTiles(renderer);
    auto found = _atlases.find(renderer);
    if (found == _atlases.end()) return;
    SDL_DestroyTexture(found->second.texture);
    _atlases.erase(found);
}

void GuiOverlay::Take(const ImDrawData* data, float scale, std::uint64_t atlasGeneration) {
    _scale = scale;
    // The pixels are copied only when the generation changes, as the atlas is far larger than a
    // pass. The copy also serves renderers first drawn to later.
    if (atlasGeneration != _generation) {
        unsigned char* pixels = nullptr;
        ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &_atlasWidth, &_atlasHeight);
        _atlasPixels.assign(pixels, pixels + static_cast<std::size_t>(_atlasWidth) * _atlasHeight * 4);
        _generation = atlasGeneration;
    }
    // Null or invalid draw data counts as an empty pass, which clears the picture instead of
    // repeating the previous one.
    _listCount = data && data->Valid ? static_cast<std::size_t>(data->CmdListsCount) : 0;
    // The vector only grows, so the buffers of earlier passes are reused. Entries from _listCount
    // on are left over from older passes and must not be drawn.
    if (_lists.size() < _listCount) _lists.resize(_listCount);
    for (std::size_t l = 0; l < _listCount; ++l) {
        const ImDrawList& from = *data->CmdLists[l];
        List& to = _lists[l];
        const int vertices = from.VtxBuffer.Size;
        to.positions.resize(static_cast<std::size_t>(vertices) * 2);
        to.uvs.resize(static_cast<std::size_t>(vertices) * 2);
        to.colours.resize(static_cast<std::size_t>(vertices));
        for (int v = 0; v < vertices; ++v) {
            const ImDrawVert& vert = from.VtxBuffer[v];
            to.positions[2 * v] = vert.pos.x * scale;
            to.positions[2 * v + 1] = vert.pos.y * scale;
            to.uvs[2 * v] = vert.uv.x;
            to.uvs[2 * v + 1] = vert.uv.y;
            to.colours[v] = vert.col;  // bytes R, G, B, A: SDL_Color's layout
        }
        to.indices.assign(from.IdxBuffer.Data, from.IdxBuffer.Data + from.IdxBuffer.Size);
        to.commands.clear();
        for (const ImDrawCmd& cmd : from.CmdBuffer) {
            if (cmd.UserCallback || cmd.ElemCount == 0) continue;
            // ClipRect holds two corners, not a corner and a size, so all four values scale alike:
            // 10 to 30 at scale 1.5 becomes 15 to 45.
            to.commands.push_back({cmd.ClipRect.x * scale, cmd.ClipRect.y * scale, cmd.ClipRect.z * scale,
                                   cmd.ClipRect.w * scale, cmd.IdxOffset, cmd.ElemCount, cmd.VtxOffset, true});
        }
    }
}

// Answers null when no pixels have been taken or the texture can't be created; the next call then
// tries again. A texture of an older generation is replaced, since glyphs may have moved in the
// atlas.
SDL_Texture* GuiOverlay::AtlasFor(SDL_Renderer* renderer) {
    Atlas& atlas = _atlases[renderer];
    if (atlas.texture && atlas.generation == _generation) return atlas.texture;
    if (atlas.texture) SDL_DestroyTexture(atlas.texture);
    atlas.texture = nullptr;
    if (_atlasPixels.empty()) return nullptr;
    atlas.texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, _atlasWidth, _atlasHeight);
    if (!atlas.texture) return nullptr;
    SDL_UpdateTexture(atlas.texture, nullptr, _atlasPixels.data(), _atlasWidth * 4);
    SDL_SetTextureBlendMode(atlas.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(atlas.texture, SDL_ScaleModeLinear);
    atlas.generation = _generation;
    return atlas.texture;
}

// Making a tile may destroy all the others of this renderer: with 32 kept, a 33rd colour empties
// the set first. A returned pointer is therefore good only until the next call for the same
// renderer.
SDL_Texture* GuiOverlay::TileFor(SDL_Renderer* renderer, std::uint32_t rgb) {
    auto found = _tiles.find({renderer, rgb});
    if (found != _tiles.end()) return found->second;
    std::size_t kept = 0;
    for (auto it = _tiles.lower_bound({renderer, 0}); it != _tiles.end() && it->first.first == renderer; ++it) ++kept;
    if (kept >= MaxTiles) ForgetTiles(renderer);
    // No alpha channel of its own: copied with an alpha modulation, the
    // software renderer blends it with its constant-alpha blitter.
    SDL_Texture* tile =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_XBGR8888, SDL_TEXTUREACCESS_STATIC, TileSize, TileSize);
    if (!tile) return nullptr;
    const std::vector<std::uint32_t> pixels(static_cast<std::size_t>(TileSize) * TileSize, rgb);
    SDL_UpdateTexture(tile, nullptr, pixels.data(), TileSize * 4);
    SDL_SetTextureBlendMode(tile, SDL_BLENDMODE_BLEND);
    _tiles.emplace(std::make_pair(renderer, rgb), tile);
    return tile;
}

// An opaque fill needs no blending; a large translucent one (the window and
// box backgrounds, most of the overlay's pixels) is copied from a solid tile,
// which the software renderer blends several times faster than it blends a
// filled rectangle. Pixel for pixel the same area as the rectangle fill.
void GuiOverlay::Fill(SDL_Renderer* renderer, const SDL_FRect& rect, std::uint32_t rgba) {
    SDL_Color c;
    std::memcpy(&c, &rgba, sizeof c);  // bytes R, G, B, A
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    if (c.a == 255) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_RenderFillRectF(renderer, &rect);
        // Draw sets blending once for all its commands, so it has to be back on for the
        // translucent fills that follow.
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        return;
    }
    // A fill of 128 by 32 reaches the limit of 4096; 64 by 63 does not. Forcing the alpha byte to
    // 255 lets every translucency of one colour share a tile, and the real alpha is applied below.
    // Without a tile the plain fill does the work.
    SDL_Texture* tile = rect.w * rect.h >= TiledFillArea ? TileFor(renderer, rgba | 0xff000000u) : nullptr;
    if (!tile) {
        SDL_RenderFillRectF(renderer, &rect);
        return;
    }
    SDL_SetTextureAlphaMod(tile, c.a);
    // Position and size are cut to whole pixels separately: x 10.6 with width 300.5 covers 10 to
    // 310, drawn as one part 256 wide and one of 44.
    const int x0 = static_cast<int>(rect.x), y0 = static_cast<int>(rect.y);
    const int x1 = x0 + static_cast<int>(rect.w), y1 = y0 + static_cast<int>(rect.h);
    for (int y = y0; y < y1; y += TileSize)
        for (int x = x0; x < x1; x += TileSize) {
            const SDL_Rect part{x, y, std::min(TileSize, x1 - x), std::min(TileSize, y1 - y)};
            const SDL_Rect from{0, 0, part.w, part.h};
            SDL_RenderCopy(renderer, tile, &from, &part);
        }
}

// Axis-aligned quads (fills and glyphs, nearly all of a pass) go through
// SDL's rectangle fill and copy, which the software renderer does far
// faster than general triangles; the rest goes through the geometry call.
void GuiOverlay::DrawCommand(SDL_Renderer* renderer, SDL_Texture* atlas, const List& list, const Command& cmd) {
    const unsigned short* idx = list.indices.data() + cmd.indexOffset;
    const float* xy = list.positions.data();
    const float* uv = list.uvs.data();
    const std::uint32_t* col = list.colours.data();
    const std::size_t base = cmd.vertexOffset;
    unsigned batchStart = 0;  // first index not yet drawn
    // Draws the triangles passed over since the last quad. It runs before each quad is drawn,
    // because blending depends on keeping the original order; the caller moves batchStart on.
    auto flush = [&](unsigned upTo) {
        if (upTo <= batchStart) return;
        SDL_RenderGeometryRaw(renderer, atlas, xy + 2 * base, 2 * sizeof(float),
                              reinterpret_cast<const SDL_Color*>(col + base), sizeof(std::uint32_t), uv + 2 * base,
                              2 * sizeof(float), static_cast<int>(list.colours.size() - base), idx + batchStart,
                              static_cast<int>(upTo - batchStart), sizeof(unsigned short));
    };
    // Advances one triangle at a time but looks at two, hence the bound of six indices.
    for (unsigned i = 0; i + 6 <= cmd.indexCount; i += 3) {
        const std::size_t a = base + idx[i];
        // Two triangles sharing a diagonal over four consecutive vertices, such as 8, 9, 10, 8,
        // 10, 11.
        const bool quad = idx[i + 1] == idx[i] + 1 && idx[i + 2] == idx[i] + 2 && idx[i + 3] == idx[i] &&
                          idx[i + 4] == idx[i] + 2 && idx[i + 5] == idx[i] + 3;
        if (!quad) continue;
        const float x0 = xy[2 * a], y0 = xy[2 * a + 1], x1 = xy[2 * (a + 2)], y1 = xy[2 * (a + 2) + 1];
        // The corners must run top left, top right, bottom right, bottom left. Empty or mirrored
        // quads fail the test and stay with the triangles.
        const bool aligned = xy[2 * (a + 1) + 1] == y0 && xy[2 * (a + 1)] == x1 && xy[2 * (a + 3)] == x0 &&
                             xy[2 * (a + 3) + 1] == y1 && x1 > x0 && y1 > y0;
        // A fill or copy takes a single colour, so gradients are left to the geometry call.
        const bool oneColour = col[a] == col[a + 1] && col[a] == col[a + 2] && col[a] == col[a + 3];
        if (!aligned || !oneColour) continue;
        flush(i);
        const SDL_Color c = *reinterpret_cast<const SDL_Color*>(col + a);
        const SDL_FRect to{x0, y0, x1 - x0, y1 - y0};
        // Opposite corners at the same texture point mean that no image is spread over the quad,
        // so it is a plain fill.
        if (uv[2 * a] == uv[2 * (a + 2)] && uv[2 * a + 1] == uv[2 * (a + 2) + 1]) {
            Fill(renderer, to, col[a]);
        } else if (atlas) {
            // Texture coordinates run from 0 to 1. In an atlas 512 wide, 0.25 to 0.28125 gives
            // texel 128 and width 16; rounding keeps float error from shifting a glyph by a texel.
            const SDL_Rect from{static_cast<int>(std::lround(uv[2 * a] * _atlasWidth)),
                                static_cast<int>(std::lround(uv[2 * a + 1] * _atlasHeight)),
                                static_cast<int>(std::lround((uv[2 * (a + 2)] - uv[2 * a]) * _atlasWidth)),
                                static_cast<int>(std::lround((uv[2 * (a + 2) + 1] - uv[2 * a + 1]) * _atlasHeight))};
            SDL_SetTextureColorMod(atlas, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(atlas, c.a);
            SDL_RenderCopyF(renderer, atlas, &from, &to);
        }
        // Together with the loop's own step this passes six indices: a quad at 12 sets i to 15 and
        // batchStart to 18, where the loop goes on.
        i += 3;  // the quad's second triangle
        batchStart = i + 3;
    }
    // Whatever follows the last quad is still undrawn, including a final triangle the loop never
    // examined.
    flush(cmd.indexCount);
    if (atlas) {
        SDL_SetTextureColorMod(atlas, 255, 255, 255);
        SDL_SetTextureAlphaMod(atlas, 255);
    }
}

void GuiOverlay::Draw(SDL_Renderer* renderer, int width, int height) {
    if (_listCount == 0) return;
    SDL_Texture* atlas = AtlasFor(renderer);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    for (std::size_t l = 0; l < _listCount; ++l) {
        const List& list = _lists[l];
        for (const Command& cmd : list.commands) {
            // Rounding outwards keeps partly covered pixels: 10.4 to 20.2 becomes 10 to 21. The
            // result is then limited to the target's size.
            const int x0 = std::max(0, static_cast<int>(std::floor(cmd.clipX0)));
            const int y0 = std::max(0, static_cast<int>(std::floor(cmd.clipY0)));
            const int x1 = std::min(width, static_cast<int>(std::ceil(cmd.clipX1)));
            const int y1 = std::min(height, static_cast<int>(std::ceil(cmd.clipY1)));
            if (x1 <= x0 || y1 <= y0) continue;
            const SDL_Rect clip{x0, y0, x1 - x0, y1 - y0};
            SDL_RenderSetClipRect(renderer, &clip);
            DrawCommand(renderer, atlas, list, cmd);
        }
    }
    // The clip is renderer state, so it is lifted for whatever is drawn after the overlay.
    SDL_RenderSetClipRect(renderer, nullptr);
}

bool GuiOverlay::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEMOTION:
            GuiInput::PushPointer({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)}, _pressed);
            return false;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.button != SDL_BUTTON_LEFT) return GuiSystem::WantsPointer();
            // Remembered so that motion between press and release is queued as pressed, which is
            // what makes a drag.
            _pressed = event.type == SDL_MOUSEBUTTONDOWN;
            GuiInput::PushPointer({static_cast<float>(event.button.x), static_cast<float>(event.button.y)}, _pressed);
            return GuiSystem::WantsPointer();
        }
        case SDL_MOUSEWHEEL: GuiInput::AddWheel(static_cast<float>(event.wheel.y)); return GuiSystem::WantsPointer();
        case SDL_TEXTINPUT: GuiInput::AddText(event.text.text); return true;
        default: return false;
    }
}

}  // namespace Engine
