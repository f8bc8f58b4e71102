#pragma once
// The immediate-mode GUI that debug tools draw with, inside a GUI pass
// (GuiSystem.h). Widgets are laid out one under the other, or side by side
// between BeginHorizontal and EndHorizontal; every call returns what the
// user did in this pass (a press, the new value). Sizes are GUI units; the
// pass is drawn scaled by Scale().
//
// Labels are rich text: <b>, <i>, <color=#RRGGBB[AA]|name> and <size=N>
// style their part of the text (tags are read with the UI toolkit's reader,
// Engine/Ui/RichTextMarkup.h); a line break starts a new line.
//
// Each widget is recorded for tests (GuiRecorder.h). Main thread only, and
// only inside a drawer of the pass.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Gui/GuiTypes.h"

namespace Engine::Gui {

// One scale for the whole pass: the one in effect when its first window
// opens. It stays until changed.
float Scale();
void SetScale(float scale);
// The skin of the widgets drawn from now on.
const GuiSkin& Skin();
void SetSkin(const GuiSkin& skin);
// The screen in GUI units.
float ScreenWidth();
float ScreenHeight();

// A window laid out at `rect` (at least that size; it grows to what its
// content needs) whose content `content` draws. Answers the rectangle after
// this pass: moved by a drag of its strip, grown by its content.
GuiRect Window(int id, const GuiRect& rect, const std::function<void()>& content, std::string_view title);
// Inside a window: dragging `strip` (window coordinates; the width is
// clipped to the window's) moves the window.
void DragWindow(const GuiRect& strip);

void Space(float units);
// In a horizontal group: takes the width the rest of the row leaves over.
void FlexibleSpace();
void BeginHorizontal();
void EndHorizontal();
// A column; `box` draws it framed, as a box of related rows.
void BeginVertical(bool box = false);
void EndVertical();

void Label(std::string_view text, GuiOptions options = {});
enum class ButtonStyle { Button, Label };
// True in the pass the press is released over it.
bool Button(std::string_view text, GuiOptions options = {}, ButtonStyle style = ButtonStyle::Button);
// True when pressed and again and again while held.
bool RepeatButton(std::string_view text, GuiOptions options = {});
// Answers the value after this pass (flipped when clicked).
bool Toggle(bool value, std::string_view text, GuiOptions options = {});
// A row of buttons, one selected; answers the selected index after this pass.
// The entries share the row's width when their captions fit it; otherwise
// each keeps its caption's width in a strip that scrolls sideways, by a drag
// (a press that drags presses nothing) or the wheel over it, and comes round
// to the selected entry whenever the selection changes.
int Toolbar(int selected, const std::vector<std::string>& texts, GuiOptions options = {});
// Like a toolbar in `columns` columns, drawn as toggles.
int SelectionGrid(int selected, const std::vector<std::string>& texts, int columns, GuiOptions options = {});
float HorizontalSlider(float value, float min, float max, GuiOptions options = {});
std::string TextField(std::string_view text, GuiOptions options = {});

// The width the current row or column has left, and the gap the layout
// leaves between two widgets, in units.
float AvailableWidth();
float Spacing();

// In a vertical region: `count` rows of `rowHeight` units each, of which
// `row(index)` lays out only those in sight (one widget of that height
// each); the others keep their place undrawn.
void Rows(int count, float rowHeight, const std::function<void(int index)>& row);

// A block of plain text (no tags are read) in one colour (0xRRGGBBAA),
// broken into lines at the row's width and at line breaks, of which only
// the lines in sight are drawn: however long the text, a pass costs what
// its visible lines cost once it is laid out. True in the pass a press is
// released over it.
bool TextBlock(std::string_view text, std::uint32_t colour, bool bold = false);

// A vertically scrolling region of `options.height` (0: the rest of the
// window; below 0: the rest less that much); answers the scroll offset after this pass. A vertical offset
// beyond the end is clamped to it.
GuiVector BeginScrollView(GuiVector position, GuiOptions options = {});
void EndScrollView();

}  // namespace Engine::Gui
