#pragma once
// Draws one UI text into an RGBA surface at the places its layout gives
// (Engine/Ui/TextLayout.h, measured with the same fonts), so what the UI
// finds under a point is what shows there: the rich-text runs
// (Engine/Ui/RichTextMarkup.h) in their sizes, colours and styles, each
// character in the first font face that has it (FontLibrary.h).
//
// Main thread only.
#include <SDL.h>

#include <string>

#include "Engine/Render/FontLibrary.h"
#include "Engine/Scene/Color.h"
#include "Engine/Ui/TextLayout.h"

namespace Engine {

struct TextBlockRequest {
    std::string Text;
    // Sizes in canvas units, times Layout.PixelsPerUnit in pixels.
    TextLayoutSettings Layout;
    Color TextColor{1, 1, 1, 1};
    // The rectangle's width in canvas units: where lines wrap (when
    // Layout.Wrap), and the block's width. Without wrapping the block is as
    // wide as its longest line.
    float Width = 0;
};

// A surface the caller frees with SDL_FreeSurface, or null when nothing
// shows (an empty text, no fonts).
SDL_Surface* RenderTextBlock(FontLibrary& fonts, const TextBlockRequest& request);

}  // namespace Engine
