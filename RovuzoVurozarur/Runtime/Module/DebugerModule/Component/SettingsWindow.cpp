/*
 * Loads the overlay's layout from saved preferences, lets the user edit it, and writes changes
 * back. Initialize reads the values and pushes them to the debugger, which from then on holds the
 * live layout. Drawing changes the debugger directly; OnUpdate compares it with the last stored
 * values, so changes from sliders, presets or elsewhere are picked up in one place, and OnLeave
 * saves.
 */
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/Component/SettingsWindow.h"

#include <algorithm>
#include <cmath>

#include "Engine/Gui/Gui.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Prefs.h"
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/Component/DebuggerFatal.h"

namespace RovuzoVurozarur {
namespace {

namespace Gui = Engine::Gui;
namespace Prefs = Utility::Prefs;

// Skips changes of up to 0.01, which avoids a write at each update. `last` moves only on a write,
// so slow drift still counts: from 100, a value of 100.006 is skipped, but 100.012 is stored.
void Store(float value, float& last, const char* key) {
    if (std::fabs(value - last) <= 0.01f) return;
    last = value;
    Prefs::SetFloat(key, value, false);
}

// A row: the title, "-", a slider, "+"; answers the value clamped to [min, max].
float SliderRow(const char* title, float value, float min, float max, float step) {
    Gui::BeginHorizontal();
    Gui::Label(title, {60, 0});
    float slider = value;
    // Minus acts before the slider and plus after it, so the slider alone can't bound the result;
    // the final clamp does. With a maximum of 900, plus at 900 gives 901, which comes back as 900.
    if (Gui::RepeatButton("-", {30, 0})) slider = value - step;
    slider = Gui::HorizontalSlider(slider, min, max);
    if (Gui::RepeatButton("+", {30, 0})) slider += step;
    Gui::EndHorizontal();
    return std::clamp(slider, min, max);
}

}  // namespace

void Debugger::SettingsWindow::Initialize(const std::vector<std::any>&) {
    _debugger = Debugger::Instance();
    if (!_debugger) {
        LogFatalGuarded("Debugger component is invalid.");
        return;
    }
    _lastIconX = Prefs::GetFloat("Debugger.Icon.X", DefaultIconRect.x);
    _lastIconY = Prefs::GetFloat("Debugger.Icon.Y", DefaultIconRect.y);
    _lastWindowX = Prefs::GetFloat("Debugger.Window.X", DefaultWindowRect.x);
    _lastWindowY = Prefs::GetFloat("Debugger.Window.Y", DefaultWindowRect.y);
    _lastWindowWidth = Prefs::GetFloat("Debugger.Window.Width", DefaultWindowRect.width);
    _lastWindowHeight = Prefs::GetFloat("Debugger.Window.Height", DefaultWindowRect.height);
    _lastWindowScale = Prefs::GetFloat("Debugger.Window.Scale", DefaultWindowScale);
    // The last values are set before the debugger is changed, so the first OnUpdate finds nothing
    // to store if the debugger kept them as given. Icon width and height aren't loaded; they take
    // their defaults.
    _debugger->SetWindowScale(_lastWindowScale);
    _debugger->SetIconRect({_lastIconX, _lastIconY, DefaultIconRect.width, DefaultIconRect.height});
    _debugger->SetWindowRect({_lastWindowX, _lastWindowY, _lastWindowWidth, _lastWindowHeight});
}

void Debugger::SettingsWindow::OnUpdate(float, float) {
    if (!_debugger) return;
    const Engine::GuiRect icon = _debugger->IconRect(), window = _debugger->WindowRect();
    Store(icon.x, _lastIconX, "Debugger.Icon.X");
    Store(icon.y, _lastIconY, "Debugger.Icon.Y");
    Store(window.x, _lastWindowX, "Debugger.Window.X");
    Store(window.y, _lastWindowY, "Debugger.Window.Y");
    Store(window.width, _lastWindowWidth, "Debugger.Window.Width");
    Store(window.height, _lastWindowHeight, "Debugger.Window.Height");
    Store(_debugger->WindowScale(), _lastWindowScale, "Debugger.Window.Scale");
}

void Debugger::SettingsWindow::OnLeave() { Prefs::Save(); }

void Debugger::SettingsWindow::OnDrawScrollableWindow() {
    if (!_debugger) return;
    Gui::Label("<b>Window Settings</b>");
    Gui::BeginVertical(true);
    Gui::BeginHorizontal();
    Gui::Label("Position:", {60, 0});
    Gui::Label("Drag window caption to move position.");
    Gui::EndHorizontal();

    Engine::GuiRect window = _debugger->WindowRect();
    const float width = SliderRow("Width:", window.width, 100, Gui::ScreenWidth() - 20, 1);
    // Small differences leave the debugger's own value alone, so a row that wasn't touched doesn't
    // shift the window by rounding.
    if (std::fabs(width - window.width) > 0.01f) window.width = width;
    const float height = SliderRow("Height:", window.height, 100, Gui::ScreenHeight() - 20, 1);
    if (std::fabs(height - window.height) > 0.01f) window.height = height;
    _debugger->SetWindowRect(window);
    const float scale = SliderRow("Scale:", _debugger->WindowScale(), 0.5f, 4, 0.01f);
    if (std::fabs(scale - _debugger->WindowScale()) > 0.01f) _debugger->SetWindowScale(scale);

    Gui::BeginHorizontal();
    static constexpr struct {
        const char* text;
        float scale;
    } presets[] = {{"0.5x", 0.5f}, {"1.0x", 1.0f}, {"1.5x", 1.5f}, {"2.0x", 2.0f},
                   {"2.5x", 2.5f}, {"3.0x", 3.0f}, {"3.5x", 3.5f}, {"4.0x", 4.0f}};
    for (const auto& preset : presets)
        if (Gui::Button(preset.text, {0, 60})) _debugger->SetWindowScale(preset.scale);
    Gui::EndHorizontal();
    if (Gui::Button("Reset Layout", {0, 30})) _debugger->ResetLayout();
    Gui::EndVertical();
}

}  // namespace RovuzoVurozarur
