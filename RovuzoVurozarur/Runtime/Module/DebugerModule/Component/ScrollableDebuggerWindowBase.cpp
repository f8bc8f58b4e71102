/*
 * Wraps each derived window's rows in a scroll view and supplies shared row and byte-size helpers.
 * OnDraw keeps the returned scroll position for the next draw; an item's value is a button styled
 * as a label, so a press can copy it.
 */
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/Component/ScrollableDebuggerWindowBase.h"

#include <fmt/format.h>

#include <cmath>

namespace RovuzoVurozarur {

namespace Gui = Engine::Gui;

void Debugger::ScrollableDebuggerWindowBase::OnDraw() {
    _scrollPosition = Gui::BeginScrollView(_scrollPosition);
    OnDrawScrollableWindow();
    Gui::EndScrollView();
}

void Debugger::ScrollableDebuggerWindowBase::DrawItem(const std::string& title, const std::string& content) {
    Gui::BeginHorizontal();
    Gui::Label(title, {TITLE_WIDTH, 0});
    // A long value breaks into lines within the rest of the row.
    if (Gui::Button(content, {0, 0, true}, Gui::ButtonStyle::Label)) CopyToClipboard(content);
    Gui::EndHorizontal();
}

std::string Debugger::ScrollableDebuggerWindowBase::GetByteLengthString(std::int64_t byteLength) {
    if (byteLength < 1024) return fmt::format("{} Bytes", byteLength);
    const float value = static_cast<float>(byteLength);
    static constexpr const char* units[] = {"KB", "MB", "GB", "TB", "PB"};
    // 1536 is under 1048576 at i = 0 and becomes 1536 / 1024 = "1.50 KB". The last pass covers
    // sizes below 2^60, so what remains is shown in EB.
    for (int i = 0; i < 5; ++i) {
        // Under 1024^(i+2): shown in the unit 1024^(i+1).
        if (byteLength < (std::int64_t{1} << (10 * (i + 2))))
            return fmt::format("{:.2f} {}", value * std::ldexp(1.0f, -10 * (i + 1)), units[i]);
    }
    return fmt::format("{:.2f} EB", value * std::ldexp(1.0f, -60));
}

}  // namespace RovuzoVurozarur
