/*
 * Runs the on-screen debugger: a small FPS button that opens into a tabbed window. The constructor
 * builds the windows, and Start fetches the debugger module and registers them with it; without a
 * module the window calls do nothing and return false or null. OnEnable hooks OnGui into the GUI
 * system, and OnGui draws only while the module is active too. From there control passes to
 * DrawWindow and down the window groups to the selected window. The console window is also held
 * directly, since the button's colour and the log getters need it.
 */
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/Component/Debugger.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "Engine/App/Application.h"
#include "Engine/Device/Clipboard.h"
#include "Engine/Device/Screen.h"
#include "Engine/Gui/Gui.h"
#include "Engine/Gui/GuiSystem.h"
#include "Engine/Loop/Time.h"
#include "Engine/Scene/FieldSerializer.h"
#include "Engine/Scene/GameObject.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Prefs.h"
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/Component/ConsoleWindow.h"
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/Component/DebuggerFatal.h"
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/Component/GameLogicDebugWindow.h"
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/Component/InformationWindows.h"
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/Component/SettingsWindow.h"

namespace RovuzoVurozarur {

ENGINE_REGISTER_COMPONENT(Debugger, Engine::Behaviour);

namespace {

namespace Gui = Engine::Gui;
namespace Prefs = Utility::Prefs;

// Set by the latest Awake. An object going away clears it only while it still points to itself, so
// it can not wipe out a successor.
Debugger* instance = nullptr;  // main thread only

}  // namespace

// Only creates the windows; registering them needs the module, which is not looked up before
// Start.
Debugger::Debugger() {
    _consoleWindow = std::make_shared<ConsoleWindow>();
    _builtInWindows.emplace_back("Console", _consoleWindow);
    for (auto& window : DebuggerWindows::CreateInformationWindows()) _builtInWindows.push_back(std::move(window));
    for (auto& window : DebuggerWindows::CreateProfilerWindows()) _builtInWindows.push_back(std::move(window));
    _builtInWindows.emplace_back("Other/Settings", std::make_shared<SettingsWindow>());
    _builtInWindows.emplace_back("GameLogic/Debug", std::make_shared<GameLogicDebugWindow>());
}

Debugger::~Debugger() {
    if (instance == this) instance = nullptr;
}

Debugger* Debugger::Instance() { return instance; }

void Debugger::SerializeFields(Engine::FieldSerializer& fields) {
    Behaviour::SerializeFields(fields);
    fields.Field("activeWindow", activeWindow);
}

void Debugger::Awake() {
    instance = this;
    gameObject().SetName("[Debugger]");
    // Looked up once and kept for SetShowFullWindow, which copes with it being absent.
    _eventSystem = Engine::GameObject::Find("UIRoot/EventSystem");
}

void Debugger::Start() {
    // A throwing lookup and a null result end up on the same path. Start then returns early with
    // no FPS counter, which Update and DrawWindow both allow for.
    try {
        _debuggerModule = ModuleSystem::GetModule<IDebuggerModule>();
    } catch (const std::exception&) {
        _debuggerModule = nullptr;
    }
    if (!_debuggerModule) {
        LogFatalGuarded("Debugger manager is invalid.");
        return;
    }
    _fpsCounter = std::make_unique<FpsCounter>(0.5f);
    _windowRect = {Prefs::GetFloat("Debugger.Window.X", DefaultWindowRect.x),
                   Prefs::GetFloat("Debugger.Window.Y", DefaultWindowRect.y),
                   Prefs::GetFloat("Debugger.Window.Width", DefaultWindowRect.width),
                   Prefs::GetFloat("Debugger.Window.Height", DefaultWindowRect.height)};
    // The scale is worked out from the present screen at every start and replaces the stored
    // value, unlike the window's position and size, which are read back.
    _windowScale = ComputeWindowScale(static_cast<float>(Engine::Screen::Width()),
                                      static_cast<float>(Engine::Screen::Height()), Engine::Screen::Dpi());
    Prefs::SetFloat("Debugger.Window.Scale", _windowScale, false);
    // Comes before the switch so that the tabs are registered by the time the debugger is made
    // active.
    RegisterBuiltInWindows();
    switch (activeWindow) {
        case DebuggerActiveWindowType::AlwaysOpen: SetActiveWindow(true); break;
        case DebuggerActiveWindowType::OnlyOpenWhenDevelopment:
            SetActiveWindow(Engine::Application::IsDevelopmentBuild());
            break;
        case DebuggerActiveWindowType::OnlyOpenInEditor: SetActiveWindow(Engine::Application::IsEditor()); break;
        default: SetActiveWindow(false); break;
    }
}

void Debugger::RegisterBuiltInWindows() {
    for (const auto& [path, window] : _builtInWindows) RegisterDebuggerWindow(path, window);
}

void Debugger::Update() {
    if (_fpsCounter) _fpsCounter->Update(Engine::Time::DeltaTime(), Engine::Time::UnscaledDeltaTime());
}

// The drawer captures `this`, so it has to be removed before the object goes. The test keeps a
// repeated enable from drawing the window twice.
void Debugger::OnEnable() {
    if (!_drawer) _drawer = Engine::GuiSystem::AddDrawer([this] { OnGui(); });
}

// Can run twice, as OnDestroy calls it again: after the first time _drawer is 0 and nothing is
// removed.
void Debugger::OnDisable() {
    if (_drawer) Engine::GuiSystem::RemoveDrawer(_drawer);
    _drawer = 0;
}

void Debugger::OnDestroy() {
    OnDisable();
    Prefs::Save();
    if (instance == this) instance = nullptr;
}

bool Debugger::ActiveWindow() const { return _debuggerModule && _debuggerModule->ActiveWindow(); }

// Both states are needed: OnGui checks the module's flag, while the component's enabled state
// governs the drawer.
void Debugger::SetActiveWindow(bool active) {
    if (_debuggerModule) _debuggerModule->SetActiveWindow(active);
    SetEnabled(active);
}

// The scene's event system is off while the full window is open, so its interface does not react
// to input meant for the debugger.
void Debugger::SetShowFullWindow(bool show) {
    if (_eventSystem) _eventSystem->SetActive(!show);
    _showFullWindow = show;
}

void Debugger::RegisterDebuggerWindow(const std::string& path, std::shared_ptr<IDebuggerWindow> debuggerWindow,
                                      const std::vector<std::any>& args) {
    if (_debuggerModule) _debuggerModule->RegisterDebuggerWindow(path, std::move(debuggerWindow), args);
}
bool Debugger::UnregisterDebuggerWindow(const std::string& path) {
    return _debuggerModule && _debuggerModule->UnregisterDebuggerWindow(path);
}
std::shared_ptr<IDebuggerWindow> Debugger::GetDebuggerWindow(const std::string& path) {
    return _debuggerModule ? _debuggerModule->GetDebuggerWindow(path) : nullptr;
}
bool Debugger::SelectDebuggerWindow(const std::string& path) {
    return _debuggerModule && _debuggerModule->SelectDebuggerWindow(path);
}

// Goes back to the fixed default scale, not the one computed for the screen. Called from inside
// the window, it takes effect on the next pass, as OnGui has already set the scale for this one.
void Debugger::ResetLayout() {
    _iconRect = DefaultIconRect;
    _windowRect = DefaultWindowRect;
    _windowScale = DefaultWindowScale;
}

void Debugger::GetRecentLogs(std::vector<LogNode>* results) const { _consoleWindow->GetRecentLogs(results); }
void Debugger::GetRecentLogs(std::vector<LogNode>* results, int count) const {
    _consoleWindow->GetRecentLogs(results, count);
}

// These go to static functions of GameLogicDebugWindow, so they work even when no debugger module
// was found.
bool Debugger::RegisterGameLogicDebugButton(const std::string& name, std::function<void()> onClick,
                                            const std::string& description) {
    return GameLogicDebugWindow::RegisterButton(name, std::move(onClick), description);
}
bool Debugger::RegisterGameLogicDebugButtonWithInt(const std::string& name, std::function<void(int)> onClick,
                                                   const std::string& description) {
    return GameLogicDebugWindow::RegisterButtonWithInt(name, std::move(onClick), description);
}
bool Debugger::UnregisterGameLogicDebugButton(const std::string& name) {
    return GameLogicDebugWindow::UnregisterButton(name);
}
void Debugger::ClearAllGameLogicDebugButtons() { GameLogicDebugWindow::ClearAllButtons(); }

void Debugger::CopyToClipboard(const std::string& content) { Engine::Clipboard::SetText(content); }

float Debugger::ComputeWindowScale(float width, float height, float dpi) {
    const float diagonal = std::sqrt(width * width + height * height);
    float scale = (std::min(width / 768.0f, height / 1536.0f) + diagonal / 1717.3002f) * 0.5f;
    // A reported density of zero would bring the scale down to nothing, so such values are
    // ignored. The small exponent damps the effect: 384 dpi, four times the base, enlarges by only
    // about 1.52.
    if (dpi > 10) scale *= std::pow(dpi / 96.0f, 0.3f);
    const float aspect = width / height;
    if (aspect < 0.6f)
        scale *= 1.4f;
    else if (aspect >= 0.7f && aspect <= 0.8f)
        scale *= 1.2f;
    else if (aspect > 1.2f)
        scale *= 0.9f;
    // Small screens get a higher floor: 400 x 800 has a diagonal of 894 and works out at about
    // 0.73 without density, so it is raised to 1.8.
    return std::clamp(scale, diagonal < 1000 ? 1.8f : 1.2f, 2.5f);
}

void Debugger::OnGui() {
    if (!_debuggerModule || !_debuggerModule->ActiveWindow()) return;
    // Skin and scale are GUI-wide state, so they are put back at the end for whatever is drawn
    // next.
    const Engine::GuiSkin previousSkin = Gui::Skin();
    const float previousScale = Gui::Scale();
    if (skin) Gui::SetSkin(*skin);
    Gui::SetScale(_windowScale);
    // Bound before the window is drawn: a click inside may flip _showFullWindow, and the answer
    // must still go to the rectangle that was used.
    Engine::GuiRect& rect = _showFullWindow ? _windowRect : _iconRect;
    const Engine::GuiRect given = rect;
    const Engine::GuiRect answer = Gui::Window(
        0, rect, [this] { DrawWindow(); }, "<b>DEBUGGER</b>");
    // A change made from inside the window in this pass (the settings
    // window's sliders, Reset Layout) wins over the GUI's answer.
    if (rect == given) rect = answer;
    // Compares addresses instead of reading _showFullWindow, which may have changed during the
    // pass.
    if (&rect == &_windowRect) {
        // The size kept is one the settings window's sliders can show.
        rect.width = std::clamp(rect.width, 100.0f, std::max(100.0f, Gui::ScreenWidth() - 20));
        // The inner max keeps the upper bound from dropping below 100 on a tiny screen; std::clamp
        // is undefined when its bounds cross.
        rect.height = std::clamp(rect.height, 100.0f, std::max(100.0f, Gui::ScreenHeight() - 20));
    }
    Gui::SetScale(previousScale);
    Gui::SetSkin(previousSkin);
}

void Debugger::DrawWindow() {
    Gui::DragWindow(_dragRect);
    if (!_showFullWindow) {
        Gui::Space(5);
        // The colour below reads these counts, and the console's own drawing does not run in the
        // compact view to refresh them.
        _consoleWindow->RefreshCount();
        // The gravest kind present decides: one fatal line among fifty warnings gives the fatal
        // colour.
        const std::uint32_t colour = _consoleWindow->FatalCount() > 0     ? _consoleWindow->FatalColor()
                                     : _consoleWindow->ErrorCount() > 0   ? _consoleWindow->ErrorColor()
                                     : _consoleWindow->WarningCount() > 0 ? _consoleWindow->WarningColor()
                                                                          : _consoleWindow->InfoColor();
        const float fps = _fpsCounter ? _fpsCounter->CurrentFps() : 0;
        if (Gui::Button(fmt::format("<color=#{:08x}><b>FPS: {:.2f}</b></color>", colour, fps), {100, 40}))
            SetShowFullWindow(true);
        return;
    }
    DrawDebuggerWindowGroup(_debuggerModule->DebuggerWindowRoot(), true);
}

// Draws one row of tabs, then the selected window; a selected group repeats this for its own tabs
// before its OnDraw runs.
void Debugger::DrawDebuggerWindowGroup(IDebuggerWindowGroup& group, bool root) {
    std::vector<std::string> names;
    for (const std::string& name : group.GetDebuggerWindowNames()) names.push_back(fmt::format("<b>{}</b>", name));
    // Close has no window behind it: with five windows it is tab 5, which the comparison with the
    // window count below catches.
    if (root) names.emplace_back("<b>Close</b>");
    const int chosen = Gui::Toolbar(group.SelectedIndex(), names, {Gui::ScreenWidth(), 30});
    if (chosen >= group.DebuggerWindowCount()) {
        SetShowFullWindow(false);
        return;
    }
    if (!group.SelectedWindow()) return;
    if (chosen != group.SelectedIndex()) {
        // SelectedWindow follows the index, so the old window must be told before the index moves
        // and the new one fetched after.
        group.SelectedWindow()->OnLeave();
        group.SetSelectedIndex(chosen);
        if (auto entered = group.SelectedWindow()) entered->OnEnter();
    }
    // The local shared_ptr keeps the window alive through its own OnDraw, even if that unregisters
    // it.
    std::shared_ptr<IDebuggerWindow> selected = group.SelectedWindow();
    if (!selected) return;
    if (auto* child = dynamic_cast<IDebuggerWindowGroup*>(selected.get())) DrawDebuggerWindowGroup(*child, false);
    selected->OnDraw();
}

}  // namespace RovuzoVurozarur
