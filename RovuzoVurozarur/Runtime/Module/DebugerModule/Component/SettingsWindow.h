#pragma once
// SettingsWindow ("Other/Settings"): edits the overlay's position, size and
// scale, and stores them under "Debugger.Icon.X/Y" and "Debugger.Window.X/
// Y/Width/Height/Scale" whenever they moved by more than 0.01 (written in its
// update, flushed when the window is left and when the overlay goes).
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/Component/ScrollableDebuggerWindowBase.h"

namespace RovuzoVurozarur {

class Debugger::SettingsWindow final : public Debugger::ScrollableDebuggerWindowBase {
public:
    void Initialize(const std::vector<std::any>& args) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnLeave() override;

protected:
    void OnDrawScrollableWindow() override;

private:
    Debugger* _debugger = nullptr;
    float _lastIconX = 0, _lastIconY = 0, _lastWindowX = 0, _lastWindowY = 0, _lastWindowWidth = 0,
          _lastWindowHeight = 0, _lastWindowScale = 0;
};

}  // namespace RovuzoVurozarur
