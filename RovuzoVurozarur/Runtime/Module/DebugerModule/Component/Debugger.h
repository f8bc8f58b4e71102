#pragma once
// Debugger: the scene component that puts the debugger on screen, on the
// object it renames "[Debugger]".
//
// At start it obtains IDebuggerModule, restores the window rectangle from the
// preferences, computes the window scale from the screen (and stores it),
// registers the 30 built-in windows and decides once, from `activeWindow`,
// whether the debugger is active. While active it draws in the GUI pass
// (Engine/Gui) either the FPS button, coloured by the worst console message,
// or the full window: a toolbar per level of the window tree and the
// selected leaf under them. While the full window shows, the UI's input
// dispatcher "UIRoot/EventSystem" is switched off. The full window's size,
// as it is kept (and stored by the settings window), stays within the
// settings sliders' ranges: 100 to the screen's width (height) less 20.
//
// Without the module the overlay stays inert: the start-up's fatal line is
// caught (the default log helper raises it) and written as an error.
//
// Main thread only, except the game-logic button operations (any thread).
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Gui/GuiTypes.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Handle.h"
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/Component/DebuggerActiveWindowType.h"
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/Component/FpsCounter.h"
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/Component/LogNode.h"
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/IDebuggerModule.h"

namespace RovuzoVurozarur {

class Debugger : public Engine::Behaviour {
public:
    class ConsoleWindow;
    class ScrollableDebuggerWindowBase;
    class SettingsWindow;
    class GameLogicDebugWindow;

    static constexpr Engine::GuiRect DefaultIconRect{10, 10, 60, 60};
    static constexpr Engine::GuiRect DefaultWindowRect{10, 10, 400, 540};
    static constexpr float DefaultWindowScale = 1.5f;

    Debugger();
    ~Debugger() override;

    static Debugger* Instance();

    DebuggerActiveWindowType ActiveWindowType() const { return activeWindow; }
    bool ActiveWindow() const;
    void SetActiveWindow(bool active);
    bool ShowFullWindow() const { return _showFullWindow; }
    void SetShowFullWindow(bool show);
    const Engine::GuiRect& IconRect() const { return _iconRect; }
    void SetIconRect(const Engine::GuiRect& rect) { _iconRect = rect; }
    const Engine::GuiRect& WindowRect() const { return _windowRect; }
    void SetWindowRect(const Engine::GuiRect& rect) { _windowRect = rect; }
    float WindowScale() const { return _windowScale; }
    void SetWindowScale(float scale) { _windowScale = scale; }
    // The GUI skin drawn with; none: the GUI's own.
    void SetSkin(std::optional<Engine::GuiSkin> value) { skin = std::move(value); }

    void RegisterDebuggerWindow(const std::string& path, std::shared_ptr<IDebuggerWindow> debuggerWindow,
                                const std::vector<std::any>& args = {});
    bool UnregisterDebuggerWindow(const std::string& path);
    std::shared_ptr<IDebuggerWindow> GetDebuggerWindow(const std::string& path);
    bool SelectDebuggerWindow(const std::string& path);
    // Icon and window rectangles and the scale back to the defaults.
    void ResetLayout();

    // Copies of the console's records, oldest first (see ConsoleWindow).
    void GetRecentLogs(std::vector<LogNode>* results) const;
    void GetRecentLogs(std::vector<LogNode>* results, int count) const;
    ConsoleWindow& Console() const { return *_consoleWindow; }
    const FpsCounter* Fps() const { return _fpsCounter.get(); }

    static bool RegisterGameLogicDebugButton(const std::string& name, std::function<void()> onClick,
                                             const std::string& description = {});
    static bool RegisterGameLogicDebugButtonWithInt(const std::string& name, std::function<void(int)> onClick,
                                                    const std::string& description = {});
    static bool UnregisterGameLogicDebugButton(const std::string& name);
    static void ClearAllGameLogicDebugButtons();

    // Puts the text on the system clipboard.
    static void CopyToClipboard(const std::string& content);

    // The overlay's scale for a screen of w × h pixels at `dpi`.
    static float ComputeWindowScale(float width, float height, float dpi);

    void SerializeFields(Engine::FieldSerializer& fields) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnGui();
    void DrawWindow();  // the button or the full window, inside the GUI window
    void DrawDebuggerWindowGroup(IDebuggerWindowGroup& group, bool root);
    void RegisterBuiltInWindows();

    IDebuggerModule* _debuggerModule = nullptr;
    Engine::GuiRect _dragRect{0, 0, 3.40282347e+38f, 25};
    Engine::GuiRect _iconRect = DefaultIconRect;
    Engine::GuiRect _windowRect = DefaultWindowRect;
    float _windowScale = DefaultWindowScale;
    std::optional<Engine::GuiSkin> skin;
    DebuggerActiveWindowType activeWindow = DebuggerActiveWindowType::AlwaysOpen;
    bool _showFullWindow = false;

    std::shared_ptr<ConsoleWindow> _consoleWindow;
    std::vector<std::pair<std::string, std::shared_ptr<IDebuggerWindow>>> _builtInWindows;  // path, window
    std::unique_ptr<FpsCounter> _fpsCounter;
    Engine::Handle<Engine::GameObject> _eventSystem;
    int _drawer = 0;
};

}  // namespace RovuzoVurozarur
