#pragma once
// Measures and draws a rich-text label (Gui.h) with the GUI's fonts: runs of
// colour, bold and size from the UI toolkit's rich-text reader, lines split
// at line breaks and, given a wrap width above 0, between words (inside a
// word too long for a line). Internal to Engine/Gui; inside a GUI pass only.
#include <imgui.h>

#include <string_view>

namespace Engine::Detail {

ImVec2 RichTextSize(std::string_view text, float wrapWidth = 0);
void DrawRichText(ImDrawList* drawList, ImVec2 at, std::string_view text, ImU32 defaultColour, float wrapWidth = 0);

}  // namespace Engine::Detail
