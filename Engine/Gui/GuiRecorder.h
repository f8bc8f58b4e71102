#pragma once
// Records the widgets of every GUI pass so that tests (and diagnostics) can
// read what is shown and press what they see by its label, without pixels.
//
// A pass records each widget as it is laid out: its kind, its label as given
// (rich-text tags included), its rectangle in screen pixels (top-left
// origin), the size its content needs to show whole (text and, for framed
// widgets, their padding; a toggle's box too) and its value ("True"/"False"
// for toggles and toolbar entries, the number for sliders, the text for
// fields). LastFrame() is the list of the
// last finished pass. Click() queues a press at the widget's centre for the
// next pass and the release for the pass after, the way a finger would.
//
// Main thread only.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Gui/GuiTypes.h"

namespace Engine {

enum class GuiWidgetKind {
    Window,
    Label,
    Button,
    RepeatButton,
    Toggle,
    ToolbarEntry,
    Slider,
    TextField,
    ScrollView,
    GridEntry,
    Box
};

struct GuiWidget {
    GuiWidgetKind Kind = GuiWidgetKind::Label;
    std::string Label;
    GuiRect Rect;  // screen pixels
    std::string Value;
    GuiVector ContentSize;  // screen pixels; none for widgets without text
};

class GuiRecorder {
public:
    // The widgets of the last finished pass, in layout order.
    static const std::vector<GuiWidget>& LastFrame();
    // The first widget of the last pass whose label is `label`, either as
    // given or with its rich-text tags taken out; of `kind` when given.
    static std::optional<GuiWidget> Find(std::string_view label, std::optional<GuiWidgetKind> kind = std::nullopt);
    static std::vector<GuiWidget> FindAll(GuiWidgetKind kind);
    // Presses and releases the widget over the next two passes; false when
    // the last pass has no such widget.
    static bool Click(std::string_view label, std::optional<GuiWidgetKind> kind = std::nullopt);
    // The label without its rich-text tags.
    static std::string PlainText(std::string_view label);

    // Called by the GUI pass.
    static void BeginPass();
    static void Add(GuiWidget widget);
    static void EndPass();
    static void ResetForTests();
};

}  // namespace Engine
