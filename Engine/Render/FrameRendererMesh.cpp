// The mesh graphics' part of the frame (FrameRenderer.h).
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "Engine/Assets/Texture2D.h"
#include "Engine/Render/FrameRenderer.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/MaskableGraphic.h"

namespace Engine {

// Turns a graphic's mesh into SDL vertices in target pixels and draws it as one indexed triangle
// list. A mesh without indices returns early, before its texture is looked up. With no texture, or
// a failed upload, the triangles still draw in their vertex colours alone.
void FrameRenderer::DrawMesh(MaskableGraphic& graphic, const Canvas& canvas) {
    const VertexHelper& mesh = graphic.Mesh();
    if (mesh.CurrentIndexCount() == 0) return;
    const std::shared_ptr<Texture2D> texture = graphic.MainTexture();
    SDL_Texture* uploaded = texture ? Upload(*texture) : nullptr;
    if (uploaded) {
        // Upload hands back a cached texture that keeps its modulation between draws, so it is
        // reset to neutral here; otherwise an earlier tint would multiply into the vertex colours.
        SDL_SetTextureColorMod(uploaded, 255, 255, 255);
        SDL_SetTextureAlphaMod(uploaded, 255);
    }
    const Vector2 pivot = graphic.PivotPoint();
    const float scale = canvas.ScaleFactor();
    const ScreenRect origin = canvas.CanvasToScreen({pivot.x, pivot.y, 0, 0});
    auto channel = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };

    _geometry.clear();
    for (const UIVertex& v : mesh.Vertices()) {
        SDL_Vertex out;
        // Canvas y runs up and SDL's runs down: with height 600, origin.y 100, vertex y 20 and
        // scale 2, the result is 600 - 140 = 460.
        out.position = {origin.x + v.position.x * scale,
                        static_cast<float>(_height) - (origin.y + v.position.y * scale)};
        out.color = {channel(v.color.r), channel(v.color.g), channel(v.color.b), channel(v.color.a)};
        out.tex_coord = {v.uv0.x, 1 - v.uv0.y};  // rows of the texture run from the top
        _geometry.push_back(out);
    }
    const int vertexCount = mesh.CurrentVertCount();
    const std::vector<std::int32_t>& indices = mesh.Indices();
    // One index outside the vertices drops the whole mesh, so SDL never reads past _geometry.
    const bool inRange = std::all_of(indices.begin(), indices.end(),
                                     [vertexCount](std::int32_t i) { return i >= 0 && i < vertexCount; });
    if (!inRange) return;
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(_renderer, uploaded, _geometry.data(), vertexCount, indices.data(),
                       static_cast<int>(indices.size()));
}

}  // namespace Engine
