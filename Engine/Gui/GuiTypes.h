#pragma once
// The plain values of the immediate-mode GUI (Gui.h): rectangles in GUI units
// (origin at the top left, y downwards; one unit is Gui::Scale() pixels),
// per-widget size options, and the skin that colours and sizes everything.
#include <cstdint>
#include <string>

namespace Engine {

struct GuiRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(float px, float py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    bool operator==(const GuiRect&) const = default;
};

struct GuiVector {
    float x = 0, y = 0;
    bool operator==(const GuiVector&) const = default;
};

// A fixed width or height for one widget; 0 keeps its natural size. With
// `wrap`, a label's (or label-style button's) text breaks into lines at the
// widget's width, or at the rest of the row when no width is given.
struct GuiOptions {
    float width = 0;
    float height = 0;
    bool wrap = false;
};

// Colours as 0xRRGGBBAA.
struct GuiSkin {
    float fontSize = 14;
    std::uint32_t text = 0xF0F0F0FF;
    std::uint32_t window = 0x202224F0;
    std::uint32_t box = 0xFFFFFF14;
    std::uint32_t border = 0x6E6E80A0;
    std::uint32_t button = 0x3A3F4AFF;
    std::uint32_t buttonHovered = 0x4A5262FF;
    std::uint32_t buttonActive = 0x5E6A80FF;
    std::uint32_t selected = 0x2F6FBFFF;
    std::uint32_t field = 0x15161AFF;
    float padding = 4;
    bool operator==(const GuiSkin&) const = default;
};

}  // namespace Engine
