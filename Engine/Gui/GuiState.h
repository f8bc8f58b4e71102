#pragma once
// What the GUI pass, its widgets and its renderer share. Internal to Engine/Gui.
#include <cstdint>
#include <map>

#include "Engine/Gui/GuiTypes.h"

struct ImFont;

namespace Engine::Detail {

struct GuiState {
    float scale = 1;      // Gui::Scale(), as set
    float passScale = 1;  // the scale the current (or last) pass draws with
    bool passScaleTaken = false;
    GuiSkin skin;
    ImFont* regular = nullptr;
    ImFont* bold = nullptr;  // null: bold is drawn twice, one pixel apart
    float atlasScale = 0;    // the pixel scale the font atlas was built for
    std::uint64_t atlasGeneration = 0;
    bool inPass = false;
    // Per horizontal row (by id): the width its items after a flexible space
    // took in the last pass.
    std::map<unsigned, float> flexibleRest;
};

GuiState& Gui();
// Forgets what the widgets keep between passes (window sizes, scroll
// offsets, laid-out texts). Tests only, through GuiSystem::ResetForTests.
void ResetWidgetState();
// ImGui's colour (0xAABBGGRR) of a skin colour (0xRRGGBBAA).
std::uint32_t ImColor(std::uint32_t rgba);

}  // namespace Engine::Detail
