/*
 * Draws immediate-mode widgets on top of Dear ImGui: each call lays out, draws and hit-tests one
 * widget and returns its new state, which the caller passes in again at the next pass. Window
 * opens a root group and runs the content callback; the widgets in it check the pass, take their
 * place in the innermost group, measure, draw and report their box to GuiRecorder. Begin and End
 * calls must pair, as they share one stack of groups. Some sizes, such as a window's growth or a
 * row's flexible space, come from the previous pass, so a layout settles one pass after a change.
 */
#include "Engine/Gui/Gui.h"

#define IMGUI_DEFINE_MATH_OPERATORS  // ImVec2 arithmetic of imgui_internal.h
#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <utility>

#include "Engine/Core/Exception.h"
#include "Engine/Core/Utf8.h"
#include "Engine/Device/Screen.h"
#include "Engine/Gui/GuiRecorder.h"
#include "Engine/Gui/GuiState.h"
#include "Engine/Gui/RichLabel.h"

namespace Engine::Gui {
namespace {

using Detail::GuiState;

// One entry of the layout stack: a window's root, a row, a column or a scroll view's content.
struct Group {
    bool horizontal = false;
    bool box = false;
    // Widgets placed so far; a nested group counts as one in its parent.
    int count = 0;
    // The key of a row's remembered rest in flexibleRest; 0 for columns.
    ImGuiID id = 0;
    float flexibleAt = -1;  // where the row's flexible space ended (screen x), -1: none
    ImVec2 start;
    bool view = false;  // the content of a scroll view, a window of its own
};

// Kept between passes under the id the caller gave to Window.
struct WindowState {
    // Mouse movement of this pass only: Window clears it and DragWindow adds to it.
    ImVec2 dragged{0, 0};
    // The size the content asked for, padding included; Window reads it at the next pass.
    ImVec2 ideal{0, 0};
};

// A text block as last laid out: its lines, as offsets into its text.
struct TextBlockLayout {
    // This and the next three fields are what the lines were computed from; TextBlock lays out
    // again when one of them differs.
    std::string text;
    float width = 0;
    bool bold = false;
    std::uint64_t atlas = 0;
    // Start and end of each line, the end exclusive. Offsets stay right when the string moves in
    // memory, where pointers would not.
    std::vector<std::pair<std::size_t, std::size_t>> lines;
};

// The groups, label counts and current window describe the drawing under way; the maps keyed by
// widget or window carry state from one pass to the next.
struct Layout {
    std::vector<Group> groups;
    std::map<ImGuiID, int> labelUses;  // per window: occurrences of a label so far in this pass
    std::map<int, WindowState> windows;
    std::map<ImGuiID, GuiVector> scrollGiven;  // what each scroll view answered last
    std::map<ImGuiID, int> toolbarShown;       // the selection each scrolling toolbar last came round to
    std::map<ImGuiID, bool> toolbarDragged;    // a press that began over a scrolling toolbar drags it
    std::map<ImGuiID, TextBlockLayout> textBlocks;
    // The id given to Window while its content runs, -1 outside; it tells DragWindow which state
    // to move.
    int currentWindow = -1;
    float titleHeight = 0;
};

Layout& L() {
    static Layout& layout = *new Layout();  // leaked: ProcessState.h
    return layout;
}

// Must come before other ImGui calls in a widget, since those use the current context without
// asking whether there is one.
void RequirePass() {
    if (!Detail::Gui().inPass || !ImGui::GetCurrentContext())
        throw Exception("Gui: widgets are drawn only inside a GUI pass.");
}

// A stable id for the n-th widget with this label in the current window.
ImGuiID WidgetId(std::string_view label) {
    const std::string key = "##" + std::string(label);  // never the window's own id, also for an empty label
    const ImGuiID base = ImGui::GetID(key.c_str());
    // The first use of a label gets the plain id and later ones mix in their number, so three "OK"
    // buttons have three ids. The number follows the drawing order: one more "OK" drawn earlier
    // shifts the ids of those after it.
    const int use = L().labelUses[base]++;
    return use == 0 ? base : ImHashData(&use, sizeof use, base);
}

// Lays out the next widget beside the previous one in a row.
void Place() {
    if (L().groups.empty()) return;
    Group& group = L().groups.back();
    // ImGui puts items below each other by itself, so only a row needs this, and only from its
    // second widget on. It moves the cursor, so Place must run before a widget reads the cursor
    // position.
    if (group.horizontal && group.count > 0) ImGui::SameLine();
    ++group.count;
}

// From GUI units to device pixels: at scale 2 a box from x 10 to 60 becomes x 20 with width 100.
GuiRect PixelRect(const ImRect& box) {
    const float s = Detail::Gui().passScale;
    return {box.Min.x * s, box.Min.y * s, (box.Max.x - box.Min.x) * s, (box.Max.y - box.Min.y) * s};
}

void Record(GuiWidgetKind kind, std::string_view label, const ImRect& box, std::string value = {},
            ImVec2 content = {}) {
    const float s = Detail::Gui().passScale;
    GuiRecorder::Add({kind, std::string(label), PixelRect(box), std::move(value), {content.x * s, content.y * s}});
}

// What the row leaves over, inside the right-hand padding of every box it sits in.
float RowRest() {
    // Left padding is already in the cursor through Indent, so only the right side is taken off
    // here. Two nested boxes with padding 8 and 300 units available leave 284. The walk ends at a
    // scroll view, whose child window has its own content region and does not reach into the boxes
    // around it.
    float inset = 0;
    const auto& groups = L().groups;
    for (auto group = groups.rbegin(); group != groups.rend() && !group->view; ++group)
        if (group->box) inset += Detail::Gui().skin.padding;
    return ImGui::GetContentRegionAvail().x - inset;
}

// The width a widget without a fixed one takes: what the row leaves over.
float FillWidth() { return std::max(1.0f, RowRest()); }

ImU32 Colour(std::uint32_t rgba) { return Detail::ImColor(rgba); }

// A clickable frame of `size` with rich text in it; answers pressed.
bool FramedText(ImGuiID id, std::string_view text, ImVec2 size, bool framed, bool selected, bool repeat, ImRect& box,
                float wrap = 0, bool* held = nullptr) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const GuiSkin& skin = Detail::Gui().skin;
    // Set before the early exit, because callers record the box of a clipped widget too.
    box = ImRect(window->DC.CursorPos, window->DC.CursorPos + size);
    // Advances the layout before the clipping test, so a widget out of view still takes up its
    // space.
    ImGui::ItemSize(size, ImGui::GetStyle().FramePadding.y);
    if (!ImGui::ItemAdd(box, id)) return false;
    bool hovered = false, isHeld = false;
    ImGuiButtonFlags flags = repeat ? ImGuiButtonFlags_Repeat : 0;
    if (repeat) ImGui::PushItemFlag(ImGuiItemFlags_ButtonRepeat, true);
    const bool pressed = ImGui::ButtonBehavior(box, id, &hovered, &isHeld, flags);
    // Popped at once, or the widgets that follow would repeat as well.
    if (repeat) ImGui::PopItemFlag();
    if (held) *held = isHeld;
    if (framed) {
        // The first match wins: selected before held, held before hovered.
        const std::uint32_t fill = selected  ? skin.selected
                                   : isHeld  ? skin.buttonActive
                                   : hovered ? skin.buttonHovered
                                             : skin.button;
        window->DrawList->AddRectFilled(box.Min, box.Max, Colour(fill));
    }
    const ImVec2 textSize = Detail::RichTextSize(text, wrap);
    // Centred, but no nearer to the left edge than the padding. In a width of 100 a text of 60
    // starts at 20; one of 120 would start at -10, so it starts at the padding and is cut off on
    // the right.
    const ImVec2 at = framed ? ImVec2(box.Min.x + std::max(skin.padding, (size.x - textSize.x) / 2),
                                      box.Min.y + (size.y - textSize.y) / 2)
                             : ImVec2(box.Min.x, box.Min.y + (size.y - textSize.y) / 2);
    window->DrawList->PushClipRect(box.Min, box.Max, true);
    Detail::DrawRichText(window->DrawList, at, text, Colour(skin.text), wrap);
    window->DrawList->PopClipRect();
    return pressed;
}

// A text widget's measures: its size, what its content needs, and the width
// its text wraps at (0: none).
struct Measured {
    ImVec2 size, content;
    float wrap = 0;
};

// `content` is what the text needs and `size` what the widget gets. A fixed width or height
// replaces its own axis only, so a width of 120 without a height still takes the height of the
// text.
Measured Measure(std::string_view text, GuiOptions options, bool framed) {
    const ImVec2 pad = framed ? ImGui::GetStyle().FramePadding : ImVec2(0, 0);
    Measured m;
    // The wrap width lies inside the padding: a width of 200 with 6 on each side wraps at 188. The
    // minimum of 1 matters because 0 would mean no wrapping.
    if (options.wrap) m.wrap = std::max(1.0f, (options.width > 0 ? options.width : FillWidth()) - pad.x * 2);
    const ImVec2 textSize = Detail::RichTextSize(text, m.wrap);
    m.content = {textSize.x + pad.x * 2, textSize.y + pad.y * 2};
    m.size = {options.width > 0 ? options.width : m.content.x, options.height > 0 ? options.height : m.content.y};
    return m;
}

ImVec2 NaturalSize(std::string_view text, GuiOptions options, bool framed) {
    return Measure(text, options, framed).size;
}

}  // namespace

float Scale() { return Detail::Gui().scale; }
void SetScale(float scale) {
    GuiState& gui = Detail::Gui();
    // Keeps the scale positive, as sizes are divided by it. The comparison is false for NaN, so
    // that becomes 0.01 too.
    gui.scale = scale > 0.01f ? scale : 0.01f;
}
const GuiSkin& Skin() { return Detail::Gui().skin; }
void SetSkin(const GuiSkin& skin) { Detail::Gui().skin = skin; }
// In GUI units: 1080 pixels at scale 2 are 540. It uses the pass's scale, so a SetScale call shows
// only after Window has taken it over.
float ScreenWidth() { return static_cast<float>(Screen::Width()) / Detail::Gui().passScale; }
float ScreenHeight() { return static_cast<float>(Screen::Height()) / Detail::Gui().passScale; }

GuiRect Window(int id, const GuiRect& rect, const std::function<void()>& content, std::string_view title) {
    RequirePass();
    GuiState& gui = Detail::Gui();
    // Only the first window to find the flag clear takes the new scale; windows after it in the
    // pass share that scale, even if SetScale is called between them.
    if (!gui.passScaleTaken) {
        gui.passScaleTaken = true;
        gui.passScale = gui.scale;  // applies from this pass's drawing, and to the next pass's input
    }
    Layout& layout = L();
    WindowState& state = layout.windows[id];
    state.dragged = {0, 0};
    // Grown by its content, but not past the screen's edge.
    const ImVec2 room{ScreenWidth() - rect.x, ScreenHeight() - rect.y};
    // The given size is the minimum. With a width of 300 and room for 400, content that wants 350
    // gets 350 and content that wants 500 gets 400. A new window has no ideal size yet and opens
    // at the given one.
    const ImVec2 size{std::max(rect.width, std::min(state.ideal.x, room.x)),
                      std::max(rect.height, std::min(state.ideal.y, room.y))};
    // Position and size are imposed at each pass, so a drag lasts only if the caller passes the
    // returned rectangle in again.
    ImGui::SetNextWindowPos({rect.x, rect.y}, ImGuiCond_Always);
    ImGui::SetNextWindowSize(size, ImGuiCond_Always);
    // Named by id, so a changing title does not make ImGui see a new window.
    const std::string name = "##window" + std::to_string(id);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;
    ImGui::Begin(name.c_str(), nullptr, flags);
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    Record(GuiWidgetKind::Window, title, window->Rect());
    // The title, centred in the top strip.
    const ImVec2 titleSize = Detail::RichTextSize(title);
    Detail::DrawRichText(window->DrawList, {window->Pos.x + (window->Size.x - titleSize.x) / 2, window->Pos.y + 4},
                         title, Colour(gui.skin.text));
    layout.titleHeight = titleSize.y + 4;
    // Moves the content below the title, unless the window's padding already puts it lower.
    ImGui::SetCursorPosY(std::max(ImGui::GetCursorPosY(), layout.titleHeight + 4));
    // Saved and put back at the end, so that a window drawn inside another one's content leaves
    // the outer one's state intact.
    const int outerWindow = std::exchange(layout.currentWindow, id);
    // Label counts start afresh per window; counting on from the last pass would give the same
    // widget a new id each time.
    auto outerUses = std::exchange(layout.labelUses, {});
    const std::size_t depth = layout.groups.size();
    // The root group. The End functions refuse to pop the last entry, which protects this one.
    layout.groups.push_back({});
    try {
        content();
    } catch (...) {
        layout.groups.resize(depth);
        layout.labelUses = std::move(outerUses);
        layout.currentWindow = outerWindow;
        throw;  // the pass closes what the content left open (GuiSystem.cpp)
    }
    layout.groups.resize(depth);
    const ImGuiStyle& style = ImGui::GetStyle();
    state.ideal = {window->ContentSizeIdeal.x + style.WindowPadding.x * 2,
                   window->ContentSizeIdeal.y + style.WindowPadding.y * 2};
    // The drag moves the position and the size is the one actually used. A caller that passes this
    // back keeps the grown size, since it becomes the new minimum.
    const GuiRect answer{rect.x + state.dragged.x, rect.y + state.dragged.y, window->Size.x, window->Size.y};
    ImGui::End();
    layout.labelUses = std::move(outerUses);
    layout.currentWindow = outerWindow;
    return answer;
}

// Makes an area of the current window a drag handle. It neither calls Place nor moves the cursor,
// so widgets can be laid out over the same area.
void DragWindow(const GuiRect& strip) {
    RequirePass();
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    // Cut at the window's right edge, so an oversized width is fine: in a window of 300 a strip at
    // x 10 gets at most 290.
    const float width = std::min(strip.width, window->Size.x - strip.x);
    const ImRect box(window->Pos + ImVec2(strip.x, strip.y),
                     window->Pos + ImVec2(strip.x + width, strip.y + strip.height));
    const ImGuiID id = window->GetID("##drag");
    if (!ImGui::ItemAdd(box, id)) return;
    bool hovered = false, held = false;
    ImGui::ButtonBehavior(box, id, &hovered, &held, ImGuiButtonFlags_PressedOnClick);
    // Adds up while the button stays down, also when the pointer has left the strip, because ImGui
    // keeps the item active. Window returns the sum.
    if (held && L().currentWindow >= 0) {
        const ImVec2 delta = ImGui::GetIO().MouseDelta;
        WindowState& state = L().windows[L().currentWindow];
        state.dragged.x += delta.x;
        state.dragged.y += delta.y;
    }
}

void Space(float units) {
    RequirePass();
    Place();
    // The gap runs along the innermost group: sideways in a row, downwards elsewhere.
    const bool horizontal = !L().groups.empty() && L().groups.back().horizontal;
    ImGui::Dummy(horizontal ? ImVec2(units, 0) : ImVec2(0, units));
}

void FlexibleSpace() {
    RequirePass();
    Layout& layout = L();
    // A column has no leftover width to share out, so the call does nothing there.
    if (layout.groups.empty() || !layout.groups.back().horizontal) return;
    Group& row = layout.groups.back();
    // The width that followed the flexible space in this row, as last noted by EndHorizontal; what
    // comes after it in this pass is not known yet.
    const float rest = Detail::Gui().flexibleRest[row.id];
    Place();
    // With 500 left over, 120 noted and a spacing of 8 the gap is 372. It shrinks to 0 when the
    // row is too full.
    ImGui::Dummy({std::max(0.0f, RowRest() - rest - ImGui::GetStyle().ItemSpacing.x), 0});
    row.flexibleAt = ImGui::GetItemRectMax().x;
}

void BeginHorizontal() {
    RequirePass();
    // Runs before the push, so the row takes its place in the parent group and not in itself.
    Place();
    ImGui::BeginGroup();
    // Rows share one label, so a row is known by its order in the window; a row added above shifts
    // which remembered rest the later ones read.
    const ImGuiID id = WidgetId("##row");
    L().groups.push_back({true, false, 0, id, -1, ImGui::GetCursorScreenPos()});
}

void EndHorizontal() {
    RequirePass();
    Layout& layout = L();
    if (layout.groups.size() <= 1 || !layout.groups.back().horizontal)
        throw Exception("Gui: EndHorizontal without BeginHorizontal.");
    // Copied, because pop_back destroys the entry that is still needed below.
    const Group row = layout.groups.back();
    layout.groups.pop_back();
    ImGui::EndGroup();
    // After EndGroup the whole row is ImGui's last item. If it ends at x 480 and the flexible
    // space ended at 360, then 120 is noted for the next pass.
    if (row.flexibleAt >= 0)
        Detail::Gui().flexibleRest[row.id] = std::max(0.0f, ImGui::GetItemRectMax().x - row.flexibleAt);
}

void BeginVertical(bool box) {
    RequirePass();
    Place();
    ImGui::BeginGroup();
    const float pad = Detail::Gui().skin.padding;
    L().groups.push_back({false, box, 0, 0, -1, ImGui::GetCursorScreenPos()});
    // Top and left padding are made here, the bottom in EndVertical, and the right one by RowRest
    // as widgets measure themselves.
    if (box) {
        ImGui::Dummy({0, pad});
        ImGui::Indent(pad);
    }
}

void EndVertical() {
    RequirePass();
    Layout& layout = L();
    if (layout.groups.size() <= 1 || layout.groups.back().horizontal)
        throw Exception("Gui: EndVertical without BeginVertical.");
    const Group column = layout.groups.back();
    layout.groups.pop_back();
    const GuiSkin& skin = Detail::Gui().skin;
    if (column.box) {
        // Must undo exactly the Indent of BeginVertical, or the widgets after the box would stay
        // shifted.
        ImGui::Unindent(skin.padding);
        ImGui::Dummy({0, skin.padding});
    }
    ImGui::EndGroup();
    if (column.box) {
        ImGuiWindow* window = ImGui::GetCurrentWindow();
        const ImRect inner(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
        // The frame reaches the window's right edge, or further if the content with its padding
        // does.
        const float right = std::max(inner.Max.x + skin.padding, window->WorkRect.Max.x);
        const ImRect frame(inner.Min, {right, inner.Max.y});
        // The frame's size is known only after the content, so the fill is drawn on top of it; an
        // opaque skin.box would cover the widgets.
        window->DrawList->AddRectFilled(frame.Min, frame.Max, Colour(skin.box));
        window->DrawList->AddRect(frame.Min, frame.Max, Colour(skin.border));
        Record(GuiWidgetKind::Box, "", frame);
    }
}

void Label(std::string_view text, GuiOptions options) {
    RequirePass();
    Place();
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const Measured m = Measure(text, options, false);
    const ImRect box(window->DC.CursorPos, window->DC.CursorPos + m.size);
    ImGui::ItemSize(m.size);
    Record(GuiWidgetKind::Label, text, box, std::string(text), m.content);
    // The id 0 makes it an item without interaction. Recording comes first, so labels scrolled out
    // of view are still reported.
    if (!ImGui::ItemAdd(box, 0)) return;
    window->DrawList->PushClipRect(box.Min, box.Max, true);
    Detail::DrawRichText(window->DrawList, box.Min, text, Colour(Detail::Gui().skin.text), m.wrap);
    window->DrawList->PopClipRect();
}

bool Button(std::string_view text, GuiOptions options, ButtonStyle style) {
    RequirePass();
    Place();
    // Other styles get neither fill nor padding, only clickable text.
    const bool framed = style == ButtonStyle::Button;
    const Measured m = Measure(text, options, framed);
    ImRect box;
    // The caption is the identity: if it changes between press and release, ImGui sees another
    // widget and the press is lost.
    const bool pressed = FramedText(WidgetId(text), text, m.size, framed, false, false, box, m.wrap);
    Record(GuiWidgetKind::Button, text, box, {}, m.content);
    return pressed;
}

bool RepeatButton(std::string_view text, GuiOptions options) {
    RequirePass();
    Place();
    ImRect box;
    const Measured m = Measure(text, options, true);
    // With `repeat` set it answers true again and again while held, not once per click.
    const bool pressed = FramedText(WidgetId(text), text, m.size, true, false, true, box, m.wrap);
    Record(GuiWidgetKind::RepeatButton, text, box, {}, m.content);
    return pressed;
}

// Answers the flipped value on a click and the given one otherwise, also when clipped. The state
// lives with the caller.
bool Toggle(bool value, std::string_view text, GuiOptions options) {
    RequirePass();
    Place();
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const GuiSkin& skin = Detail::Gui().skin;
    const float mark = skin.fontSize;
    const ImVec2 textSize = Detail::RichTextSize(text);
    // The mark is a square as high as the font: with font size 16, padding 6 and a text of 50 the
    // width is 72.
    const ImVec2 size{options.width > 0 ? options.width : mark + skin.padding + textSize.x,
                      options.height > 0 ? options.height : std::max(mark, textSize.y) + skin.padding};
    const ImGuiID id = WidgetId(text);
    const ImRect box(window->DC.CursorPos, window->DC.CursorPos + size);
    ImGui::ItemSize(size);
    bool result = value;
    if (ImGui::ItemAdd(box, id)) {
        bool hovered = false, held = false;
        if (ImGui::ButtonBehavior(box, id, &hovered, &held)) result = !value;
        const ImVec2 markMin{box.Min.x, box.Min.y + (size.y - mark) / 2};
        window->DrawList->AddRectFilled(markMin, markMin + ImVec2(mark, mark),
                                        Colour(hovered ? skin.buttonHovered : skin.field));
        window->DrawList->AddRect(markMin, markMin + ImVec2(mark, mark), Colour(skin.border));
        // Drawn from the new value, so a click shows in the same pass.
        if (result)
            window->DrawList->AddRectFilled(markMin + ImVec2(3, 3), markMin + ImVec2(mark - 3, mark - 3),
                                            Colour(skin.selected));
        window->DrawList->PushClipRect(box.Min, box.Max, true);
        Detail::DrawRichText(window->DrawList, {markMin.x + mark + skin.padding, box.Min.y + (size.y - textSize.y) / 2},
                             text, Colour(skin.text));
        window->DrawList->PopClipRect();
    }
    Record(GuiWidgetKind::Toggle, text, box, result ? "True" : "False",
           {mark + skin.padding + textSize.x, std::max(mark, textSize.y) + skin.padding});
    return result;
}

namespace {

int Grid(int selected, const std::vector<std::string>& texts, int columns, GuiOptions options) {
    // Between 1 and the number of texts, which keeps the divisions below valid; the callers have
    // ruled out an empty list.
    columns = std::max(1, std::min(columns, static_cast<int>(texts.size())));
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    const float width = options.width > 0 ? std::min(options.width, FillWidth()) : FillWidth();
    // The gaps come off first: a width of 320 with 3 columns and a spacing of 10 gives cells of
    // (320 - 20) / 3 = 100.
    const float cell =
        std::max(1.0f, (width - spacing * static_cast<float>(columns - 1)) / static_cast<float>(columns));
    float height = options.height;
    // Without a given height, the tallest caption sets it for all cells.
    if (height <= 0)
        for (const std::string& text : texts) height = std::max(height, NaturalSize(text, {}, true).y);
    int result = selected;
    // Grouped, so that a surrounding row treats the grid as one item.
    ImGui::BeginGroup();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Entries at a multiple of `columns` start a new line: with 3 columns, entries 0 and 3.
        if (i % static_cast<std::size_t>(columns) != 0) ImGui::SameLine(0, spacing);
        ImRect box;
        // An index outside the list, such as -1, highlights nothing and is returned unchanged
        // until an entry is pressed.
        const bool on = static_cast<int>(i) == selected;
        if (FramedText(WidgetId(texts[i]), texts[i], {cell, height}, true, on, false, box))
            result = static_cast<int>(i);
        Record(GuiWidgetKind::GridEntry, texts[i], box, on ? "True" : "False", Measure(texts[i], {}, true).content);
    }
    ImGui::EndGroup();
    return result;
}

// Entries wider together than the row: each at its caption's width in a
// strip of the row's width that scrolls sideways.
int ScrollingToolbar(int selected, const std::vector<std::string>& texts, const std::vector<ImVec2>& natural,
                     float width, float height) {
    Layout& layout = L();
    // Taken before BeginChild, so it belongs to the outer window; the entries' ids below belong to
    // the child.
    const ImGuiID id = WidgetId("##toolbar");
    ImGui::BeginChild(id, {width, height}, false, ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    ImGuiWindow* strip = ImGui::GetCurrentWindow();
    const ImGuiIO& io = ImGui::GetIO();
    // A held entry is ImGui's active item and would otherwise make the strip count as not hovered.
    const bool hovered = ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
    bool& dragged = layout.toolbarDragged[id];
    // Only a press that starts over the strip drags it; the drag then lasts until release,
    // wherever the pointer goes.
    if (ImGui::IsMouseClicked(0)) dragged = hovered;
    if (!io.MouseDown[0]) dragged = false;
    // Subtracted so the entries follow the pointer: moving 10 to the right scrolls 10 back.
    if (dragged && io.MouseDelta.x != 0) ImGui::SetScrollX(strip->Scroll.x - io.MouseDelta.x);
    if (hovered && io.MouseWheel != 0) ImGui::SetScrollX(strip->Scroll.x - io.MouseWheel * height);
    // A press that dragged the strip presses nothing.
    const bool moved = io.MouseDragMaxDistanceSqr[0] > io.MouseDragThreshold * io.MouseDragThreshold;
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    int result = selected;
    float x = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) ImGui::SameLine(0, spacing);
        ImRect box;
        const bool on = static_cast<int>(i) == selected;
        if (FramedText(WidgetId(texts[i]), texts[i], {natural[i].x, height}, true, on, false, box) && !moved)
            result = static_cast<int>(i);
        Record(GuiWidgetKind::ToolbarEntry, texts[i], box, on ? "True" : "False", natural[i]);
        auto shown = layout.toolbarShown.find(id);
        // Scrolls only when the selection differs from the one last shown; otherwise each pass
        // would pull the strip back from where the user scrolled it. An entry at 250 with width 80
        // ends at 330, so a strip of 300 at scroll 0 goes to 30.
        if (on && (shown == layout.toolbarShown.end() || shown->second != selected)) {
            // Round to the newly selected entry.
            if (x < strip->Scroll.x)
                ImGui::SetScrollX(x);
            else if (x + natural[i].x > strip->Scroll.x + width)
                ImGui::SetScrollX(x + natural[i].x - width);
            layout.toolbarShown[id] = selected;
        }
        // The entry's left edge in unscrolled strip coordinates, the ones SetScrollX works in.
        x += natural[i].x + spacing;
    }
    ImGui::EndChild();
    return result;
}

}  // namespace

int Toolbar(int selected, const std::vector<std::string>& texts, GuiOptions options) {
    RequirePass();
    Place();
    if (texts.empty()) return selected;
    const float width = options.width > 0 ? std::min(options.width, FillWidth()) : FillWidth();
    std::vector<ImVec2> natural;
    float height = options.height, total = ImGui::GetStyle().ItemSpacing.x * static_cast<float>(texts.size() - 1);
    // Captions of 60, 80 and 100 with two gaps of 10 total 260. A row of 320 has 60 to spare, so
    // each entry grows by 20; a row of 250 is too narrow and gets the scrolling strip.
    for (const std::string& text : texts) {
        natural.push_back(Measure(text, {}, true).content);
        total += natural.back().x;
        if (options.height <= 0) height = std::max(height, natural.back().y);
    }
    if (total > width) return ScrollingToolbar(selected, texts, natural, width, height);
    // They fit: each its caption's width and an equal share of what is left.
    const float share = (width - total) / static_cast<float>(texts.size());
    int result = selected;
    ImGui::BeginGroup();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) ImGui::SameLine(0, ImGui::GetStyle().ItemSpacing.x);
        ImRect box;
        const bool on = static_cast<int>(i) == selected;
        if (FramedText(WidgetId(texts[i]), texts[i], {natural[i].x + share, height}, true, on, false, box))
            result = static_cast<int>(i);
        Record(GuiWidgetKind::ToolbarEntry, texts[i], box, on ? "True" : "False", natural[i]);
    }
    ImGui::EndGroup();
    return result;
}

int SelectionGrid(int selected, const std::vector<std::string>& texts, int columns, GuiOptions options) {
    RequirePass();
    Place();
    if (texts.empty()) return selected;
    return Grid(selected, texts, columns, options);
}

float AvailableWidth() {
    RequirePass();
    // Not clamped, unlike FillWidth: it can be zero or negative in an overfull row.
    return RowRest();
}

float Spacing() {
    RequirePass();
    return ImGui::GetStyle().ItemSpacing.x;
}

// Calls `row` only for the rows ImGui wants drawn, so long lists stay cheap. Each call must
// produce exactly `rowHeight`, because the positions of skipped rows are computed from it.
void Rows(int count, float rowHeight, const std::function<void(int index)>& row) {
    RequirePass();
    if (count <= 0) return;
    ImGuiListClipper clipper;
    // The step includes the spacing: rows of 20 with 4 between them put row 100 at 2400.
    clipper.Begin(count, rowHeight + ImGui::GetStyle().ItemSpacing.y);
    while (clipper.Step())
        for (int index = clipper.DisplayStart; index < clipper.DisplayEnd; ++index) row(index);
    clipper.End();
}

bool TextBlock(std::string_view text, std::uint32_t colour, bool bold) {
    RequirePass();
    Place();
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const Detail::GuiState& gui = Detail::Gui();
    // Bold falls back to the regular font, and that to ImGui's current one; the missing weight is
    // imitated when drawing.
    ImFont* font = bold && gui.bold ? gui.bold : gui.regular ? gui.regular : ImGui::GetFont();
    const float size = gui.skin.fontSize, width = FillWidth();
    const ImGuiID id = WidgetId("##textblock");
    TextBlockLayout& laid = L().textBlocks[id];
    // Wrapping is redone only when an input changed. The cheap comparisons come first and the full
    // text last.
    if (laid.width != width || laid.bold != bold || laid.atlas != gui.atlasGeneration || laid.text != text) {
        laid = {std::string(text), width, bold, gui.atlasGeneration, {}};
        const char* const begin = laid.text.data();
        const std::size_t length = laid.text.size();
        // The outer loop takes one line of the text at a time, the inner one breaks it. The inner
        // loop runs at least once, so empty lines count: "a\n\nb" gives (0,1), (2,2) and (3,4),
        // and a final newline adds an empty line.
        for (std::size_t at = 0;;) {
            const std::size_t lineEnd = std::min(laid.text.find('\n', at), length);
            // Each line of the text, broken where it passes the width (inside a long word too).
            do {
                std::size_t cut =
                    font->CalcWordWrapPositionA(size / font->FontSize, begin + at, begin + lineEnd, width) - begin;
                // When not even one character fits, takes a whole UTF-8 character anyway; without
                // progress the loop would not end.
                if (cut == at && at < lineEnd) cut = Utf8::NextBoundary(std::string_view(begin, lineEnd), cut);
                laid.lines.emplace_back(at, cut);
                // Continues after the blanks at the break, so a wrapped line does not begin with
                // them.
                at = cut;
                while (at < lineEnd && (begin[at] == ' ' || begin[at] == '\t')) ++at;
            } while (at < lineEnd);
            if (lineEnd == length) break;
            at = lineEnd + 1;
        }
    }
    const ImVec2 blockSize{width, size * static_cast<float>(laid.lines.size())};
    const ImRect box(window->DC.CursorPos, window->DC.CursorPos + blockSize);
    ImGui::ItemSize(blockSize);
    // Recorded as a button, since the whole block answers presses.
    Record(GuiWidgetKind::Button, laid.text, box, {}, blockSize);
    if (!ImGui::ItemAdd(box, id)) return false;
    bool hovered = false, held = false;
    const bool pressed = ImGui::ButtonBehavior(box, id, &hovered, &held);
    // Only the lines that meet the view are drawn.
    const ImRect& clip = window->ClipRect;
    const auto first = static_cast<std::size_t>(std::max(0.0f, std::floor((clip.Min.y - box.Min.y) / size)));
    const auto last = std::min(laid.lines.size(), static_cast<std::size_t>(std::ceil((clip.Max.y - box.Min.y) / size)));
    const ImU32 tint = Colour(colour);
    for (std::size_t line = first; line < last; ++line) {
        const char* from = laid.text.data() + laid.lines[line].first;
        const char* to = laid.text.data() + laid.lines[line].second;
        const ImVec2 at{box.Min.x, box.Min.y + size * static_cast<float>(line)};
        window->DrawList->AddText(font, size, at, tint, from, to);
        // Imitates bold by drawing again one device pixel to the right, which is 1 / passScale in
        // GUI units.
        if (bold && !gui.bold) window->DrawList->AddText(font, size, {at.x + 1 / gui.passScale, at.y}, tint, from, to);
    }
    return pressed;
}

float HorizontalSlider(float value, float min, float max, GuiOptions options) {
    RequirePass();
    Layout& layout = L();
    Place();
    // Without a width, the slider takes what the rest of its row leaves.
    float width = options.width;
    Group* row = !layout.groups.empty() && layout.groups.back().horizontal ? &layout.groups.back() : nullptr;
    // Leaves room for what followed the slider in its row at the last pass: 400 available and 90
    // noted give 310. It does not go below 20.
    if (width <= 0) width = std::max(20.0f, FillWidth() - (row ? Detail::Gui().flexibleRest[row->id] : 0.0f));
    const ImGuiID id = WidgetId("##slider");
    // The inner label is the same for every slider, so the pushed id is what tells them apart.
    ImGui::PushID(static_cast<int>(id));
    ImGui::SetNextItemWidth(width);
    float result = value;
    ImGui::SliderFloat("##s", &result, min, max, "%.2f");
    ImGui::PopID();
    const ImRect box(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    // Makes the slider act as the row's flexible space, so EndHorizontal measures what comes after
    // it.
    if (row && options.width <= 0) row->flexibleAt = box.Max.x;
    char text[32];
    // Very large values are cut to 31 characters; this affects the recorded text, not the result.
    std::snprintf(text, sizeof text, "%.2f", result);
    Record(GuiWidgetKind::Slider, "", box, text);
    return result;
}

std::string TextField(std::string_view text, GuiOptions options) {
    RequirePass();
    Place();
    // ImGui edits this copy. The caller must keep the answer and pass it in next time, or the edit
    // is lost.
    std::string value(text);
    const ImGuiID id = WidgetId("##field");
    ImGui::PushID(static_cast<int>(id));
    ImGui::SetNextItemWidth(options.width > 0 ? options.width : FillWidth());
    ImGui::InputText("##t", &value);
    ImGui::PopID();
    Record(GuiWidgetKind::TextField, "", ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax()), value);
    return value;
}

GuiVector BeginScrollView(GuiVector position, GuiOptions options) {
    RequirePass();
    Place();
    const ImGuiID id = WidgetId("##scroll");
    const float rest = ImGui::GetContentRegionAvail().y;
    // Zero or less counts from the bottom: with 500 left, -40 gives 460 and keeps 40 free below.
    // The minimum is 20.
    const float height = std::max(20.0f, options.height > 0 ? options.height : rest + options.height);
    ImGui::BeginChild(id, {options.width > 0 ? options.width : FillWidth(), height}, false,
                      ImGuiWindowFlags_HorizontalScrollbar);
    auto given = L().scrollGiven.find(id);
    // Tells who moved the view. A position that differs by more than half a unit from the last
    // answer, or a view without one, means the caller wants to scroll; otherwise ImGui's own
    // scroll position, changed by the user, counts.
    const bool moved = given == L().scrollGiven.end() || std::fabs(given->second.x - position.x) > 0.5f ||
                       std::fabs(given->second.y - position.y) > 0.5f;
    ImGuiWindow* child = ImGui::GetCurrentWindow();
    if (moved) {
        // Clamped to the scroll range, so a caller can pass a huge value to reach the end.
        ImGui::SetScrollX(std::clamp(position.x, 0.0f, child->ScrollMax.x));
        ImGui::SetScrollY(std::clamp(position.y, 0.0f, child->ScrollMax.y));
    }
    // SetScroll takes effect only when the child next begins, so after a move the answer comes
    // from the request and not from GetScroll.
    const GuiVector now{std::min(moved ? position.x : ImGui::GetScrollX(), child->ScrollMax.x),
                        std::min(moved ? position.y : ImGui::GetScrollY(), child->ScrollMax.y)};
    L().scrollGiven[id] = now;
    Record(GuiWidgetKind::ScrollView, "", child->Rect());
    Group content;
    // Stops RowRest from subtracting the padding of boxes outside the view.
    content.view = true;
    L().groups.push_back(content);
    return now;
}

void EndScrollView() {
    RequirePass();
    Layout& layout = L();
    // A row still open inside the view is refused here, as is popping the window's root group.
    if (layout.groups.size() <= 1 || layout.groups.back().horizontal)
        throw Exception("Gui: EndScrollView without BeginScrollView.");
    layout.groups.pop_back();
    ImGui::EndChild();
}

}  // namespace Engine::Gui

namespace Engine::Detail {

// Assigns over the existing object, so window sizes, scroll answers and text layouts are forgotten
// together. Not to be called while Window runs: it holds references into these maps.
void ResetWidgetState() { Engine::Gui::L() = Engine::Gui::Layout{}; }

}  // namespace Engine::Detail
