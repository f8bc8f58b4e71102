/*
 * Keeps two lists of widgets: one that fills while a pass runs, and the finished one that lookups
 * read. BeginPass must come before the pass's first Add, and EndPass makes the new list visible,
 * so a lookup made in mid-pass still sees the previous pass. Click looks up its target in the
 * finished list and hands the press to GuiInput as a pointer position.
 */
#include "Engine/Gui/GuiRecorder.h"

#include "Engine/Core/Utf8.h"
#include "Engine/Gui/GuiInput.h"
#include "Engine/Ui/RichTextMarkup.h"

namespace Engine {
namespace {

struct State {
    std::vector<GuiWidget> building;
    std::vector<GuiWidget> last;
};

State& Held() {
    static State& state = *new State();  // leaked: ProcessState.h
    return state;
}

std::string VisibleText(const std::u32string& text) {
    std::string out;
    for (char32_t c : text)
        if (c != U'\u200B') Engine::Utf8::Append(out, c);  // U+200B is what escapes a '<' in a label
    return out;
}

}  // namespace

const std::vector<GuiWidget>& GuiRecorder::LastFrame() { return Held().last; }

std::string GuiRecorder::PlainText(std::string_view label) {
    return VisibleText(Detail::ParseRichText(label, true).Characters);
}

// Returns a copy, so the result stays usable after later passes replace the list.
std::optional<GuiWidget> GuiRecorder::Find(std::string_view label, std::optional<GuiWidgetKind> kind) {
    for (const GuiWidget& widget : Held().last) {
        if (kind && widget.Kind != *kind) continue;
        if (widget.Label == label || PlainText(widget.Label) == label) return widget;
    }
    return std::nullopt;
}

std::vector<GuiWidget> GuiRecorder::FindAll(GuiWidgetKind kind) {
    std::vector<GuiWidget> found;
    for (const GuiWidget& widget : Held().last)
        if (widget.Kind == kind) found.push_back(widget);
    return found;
}

bool GuiRecorder::Click(std::string_view label, std::optional<GuiWidgetKind> kind) {
    std::optional<GuiWidget> widget = Find(label, kind);
    if (!widget) return false;
    const GuiVector centre{widget->Rect.x + widget->Rect.width / 2, widget->Rect.y + widget->Rect.height / 2};
    GuiInput::PushPointer(centre, false);  // hover first: a press lands on what is under the pointer
    GuiInput::Tap(centre);
    return true;
}

void GuiRecorder::BeginPass() { Held().building.clear(); }
void GuiRecorder::Add(GuiWidget widget) { Held().building.push_back(std::move(widget)); }
// The swap hands over the finished list without copying widgets; the older list sits in building
// until the next BeginPass clears it.
void GuiRecorder::EndPass() { std::swap(Held().building, Held().last); }
void GuiRecorder::ResetForTests() { Held() = State{}; }

}  // namespace Engine
