/*
 * Keeps pending input in one process-wide state. Pushes append pointer states to a queue, while
 * wheel and text accumulate until a Take call returns them and leaves zero or an empty string
 * behind.
 */
#include "Engine/Gui/GuiInput.h"

#include <deque>
#include <utility>

namespace Engine {
namespace {

struct State {
    std::deque<GuiInput::Pointer> pointers;
    GuiInput::Pointer last;
    float wheel = 0;
    std::string text;
};

State& Held() {
    static State& state = *new State();  // leaked: ProcessState.h
    return state;
}

}  // namespace

void GuiInput::PushPointer(GuiVector position, bool down) {
    auto& pointers = Held().pointers;
    // At 256 queued states the oldest gives way, so the newest position and button state are kept.
    if (pointers.size() >= 256) pointers.pop_front();
    pointers.push_back({position, down});
}

void GuiInput::Tap(GuiVector position) {
    PushPointer(position, true);
    PushPointer(position, false);
}

void GuiInput::AddWheel(float lines) { Held().wheel += lines; }
void GuiInput::AddText(const std::string& utf8) { Held().text += utf8; }

GuiInput::Pointer GuiInput::TakePointer() {
    State& state = Held();
    if (!state.pointers.empty()) {
        // Kept for passes that find the queue empty: after a taken press the pointer stays down
        // until a release is taken.
        state.last = state.pointers.front();
        state.pointers.pop_front();
    }
    return state.last;
}

float GuiInput::TakeWheel() { return std::exchange(Held().wheel, 0.0f); }
std::string GuiInput::TakeText() { return std::exchange(Held().text, {}); }
bool GuiInput::HasPending() { return !Held().pointers.empty(); }
void GuiInput::ResetForTests() { Held() = State{}; }

}  // namespace Engine
