#pragma once
// ScrollableDebuggerWindowBase: a debug window whose content sits in a
// vertical scroll view, made of title-value rows (DrawItem) where tapping a
// value copies exactly that text to the clipboard.
#include <cstdint>
#include <string>

#include "Engine/Gui/GuiTypes.h"
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/Component/Debugger.h"
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/IDebuggerWindow.h"

namespace RovuzoVurozarur {

class Debugger::ScrollableDebuggerWindowBase : public IDebuggerWindow {
public:
    static constexpr float TITLE_WIDTH = 240;

    void OnDraw() final;
    void Initialize(const std::vector<std::any>&) override {}
    void Shutdown() override {}
    void OnEnter() override {}
    void OnLeave() override {}
    void OnUpdate(float, float) override {}

    // The title in its TITLE_WIDTH column; the value in the rest of the row,
    // broken into lines when it is longer.
    static void DrawItem(const std::string& title, const std::string& content);
    // "1023 Bytes", "1.50 KB", ... "2.00 EB".
    static std::string GetByteLengthString(std::int64_t byteLength);
    // A section: its bold title, then a box of rows drawn by `rows`.
    template <class Rows>
    static void Section(const std::string& title, Rows&& rows);

protected:
    virtual void OnDrawScrollableWindow() = 0;

private:
    Engine::GuiVector _scrollPosition;
};

}  // namespace RovuzoVurozarur

#include "Engine/Gui/Gui.h"

template <class Rows>
void RovuzoVurozarur::Debugger::ScrollableDebuggerWindowBase::Section(const std::string& title, Rows&& rows) {
    Engine::Gui::Label(title);
    Engine::Gui::BeginVertical(true);
    rows();
    Engine::Gui::EndVertical();
}
