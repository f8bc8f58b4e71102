#pragma once
// Lays out and draws one UI text into an RGBA surface: the rich-text runs
// (Engine/Ui/RichTextMarkup.h) in their sizes, colours and styles, each
// character in the first font face that has it (FontLibrary.h), lines broken
// at "\n" and, when wrapping, before the word (or CJK character) that would
// pass the width. Lines are aligned left, centre or right inside the block;
// a line's pieces share one baseline.
//
// Main thread only.
#include <string>

#include <SDL.h>

#include "Engine/Render/FontLibrary.h"
#include "Engine/Scene/Color.h"

namespace Engine {

struct TextBlockRequest {
    std::string Text;
    bool RichText = true;
    float PixelsPerUnit = 1;  // the canvas scale: sizes are in canvas units
    float FontSize = 14;
    bool Bold = false;
    Color TextColor{1, 1, 1, 1};
    // 0 left, 1 centre, 2 right, inside the block.
    int HorizontalAlign = 0;
    // In pixels; 0 or less: no wrapping, and the block is as wide as its
    // longest line. Otherwise the block is this wide.
    int WrapWidth = 0;
};

// A surface the caller frees with SDL_FreeSurface, or null when nothing
// shows (an empty text, no fonts).
SDL_Surface* RenderTextBlock(FontLibrary& fonts, const TextBlockRequest& request);

}  // namespace Engine
