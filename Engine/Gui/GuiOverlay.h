#pragma once
// Draws the last GUI pass over the frame: each of the pass's draw lists as
// SDL geometry (triangles with the font atlas as texture), clipped to its
// commands' rectangles and scaled by the pass's scale. It keeps its own
// copy of the pass, so the frame can be drawn any time until the next pass.
//
// In a window it also turns mouse, wheel and text events into GUI input and
// takes those that land on a GUI window. Internal to Engine/Gui; main
// thread only.
#include <cstdint>
#include <map>
#include <vector>

#include "Engine/Render/FrameRenderer.h"

struct ImDrawData;
struct SDL_Texture;
struct SDL_FRect;

namespace Engine {

class GuiOverlay final : public FrameRenderer::Overlay {
public:
    ~GuiOverlay() override;
    // Copies the pass's geometry.
    void Take(const ImDrawData* data, float scale, std::uint64_t atlasGeneration);
    // Forgets the pass and every texture made.
    void Clear();

    void Draw(SDL_Renderer* renderer, int width, int height) override;
    bool HandleEvent(const SDL_Event& event) override;
    void Forget(SDL_Renderer* renderer) override;

private:
    struct Command {
        float clipX0, clipY0, clipX1, clipY1;
        unsigned indexOffset, indexCount, vertexOffset;
        bool textured;
    };
    struct List {
        std::vector<float> positions;  // x, y pairs, scaled to pixels
        std::vector<std::uint32_t> colours;
        std::vector<float> uvs;
        std::vector<unsigned short> indices;
        std::vector<Command> commands;
    };
    struct Atlas {
        SDL_Texture* texture = nullptr;
        std::uint64_t generation = 0;
    };

    SDL_Texture* AtlasFor(SDL_Renderer* renderer);
    // A solid tile of one opaque colour, copied with the fill's alpha.
    SDL_Texture* TileFor(SDL_Renderer* renderer, std::uint32_t rgb);
    void Fill(SDL_Renderer* renderer, const SDL_FRect& rect, std::uint32_t rgba);
    void ForgetTiles(SDL_Renderer* renderer);
    void DrawCommand(SDL_Renderer* renderer, SDL_Texture* atlas, const List& list, const Command& cmd);

    std::vector<List> _lists;
    std::size_t _listCount = 0;
    float _scale = 1;
    bool _pressed = false;
    std::uint64_t _generation = 0;
    std::vector<unsigned char> _atlasPixels;
    int _atlasWidth = 0, _atlasHeight = 0;
    std::map<SDL_Renderer*, Atlas> _atlases;
    std::map<std::pair<SDL_Renderer*, std::uint32_t>, SDL_Texture*> _tiles;
};

}  // namespace Engine
