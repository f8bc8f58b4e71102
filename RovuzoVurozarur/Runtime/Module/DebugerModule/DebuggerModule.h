#pragma once
// DebuggerModule: the IDebuggerModule of the framework (priority -1: updated
// after the object pools, the FSM, timers and audio, shut down after the
// procedure module).
//
// Paths. Every path operation splits at the first "/": when there is one and
// it is not the last character, the text before it names a child group and
// the rest continues inside that group; otherwise the whole text is one name
// (so "Tools/" names a child called "Tools/"). An empty segment ("/x",
// "a//b") is the empty name. Names compare exactly.
//
// A group creates its child groups on demand and owns them; leaf windows are
// shared with whoever registered them. A new group selects its first child
// until something else is selected; removing a child does not move the
// selection, so it then names the child that took its place, or none.
//
// Main thread only, no locks.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "RovuzoVurozarur/Runtime/Core/IUpdateModule.h"
#include "RovuzoVurozarur/Runtime/Core/Module.h"
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/IDebuggerModule.h"

namespace RovuzoVurozarur {

class DebuggerModule final : public Module, public IDebuggerModule, public IUpdateModule {
public:
    class DebuggerWindowGroup;

    int Priority() const override { return -1; }
    void OnInit() override;
    // Inactive, then every window shut down in tree order.
    void Shutdown() override;

    bool ActiveWindow() const override { return _activeWindow; }
    void SetActiveWindow(bool active) override { _activeWindow = active; }
    IDebuggerWindowGroup& DebuggerWindowRoot() override;
    void RegisterDebuggerWindow(const std::string& path, std::shared_ptr<IDebuggerWindow> debuggerWindow,
                                const std::vector<std::any>& args = {}) override;
    bool UnregisterDebuggerWindow(const std::string& path) override;
    std::shared_ptr<IDebuggerWindow> GetDebuggerWindow(const std::string& path) override;
    bool SelectDebuggerWindow(const std::string& path) override;

    // While active, the selected path of the tree gets the frame's times.
    void Update(float elapseSeconds, float realElapseSeconds) override;

private:
    std::shared_ptr<DebuggerWindowGroup> _debuggerWindowRoot;
    bool _activeWindow = false;
};

class DebuggerModule::DebuggerWindowGroup final : public IDebuggerWindowGroup {
public:
    int DebuggerWindowCount() const override { return static_cast<int>(_debuggerWindows.size()); }
    int SelectedIndex() const override { return _selectedIndex; }
    void SetSelectedIndex(int index) override { _selectedIndex = index; }
    std::shared_ptr<IDebuggerWindow> SelectedWindow() const override;
    const std::vector<std::string>& GetDebuggerWindowNames() const override { return _debuggerWindowNames; }
    std::shared_ptr<IDebuggerWindow> GetDebuggerWindow(const std::string& path) const override;
    // FrameworkException "Path is invalid." for an empty path, "Debugger
    // window has been registered." for a name taken, and "Debugger window has
    // been registered, can not create debugger window group." for a path
    // that continues below a plain window. Groups made on the way stay.
    void RegisterDebuggerWindow(const std::string& path, std::shared_ptr<IDebuggerWindow> debuggerWindow) override;

    void Initialize(const std::vector<std::any>&) override {}
    // Shuts every child down in list order (groups pass it on), then empties the list.
    void Shutdown() override;
    void OnEnter() override;
    void OnLeave() override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnDraw() override {}

    // False for an empty path or a level that is missing or not a group.
    bool UnregisterDebuggerWindow(const std::string& path);
    bool SelectDebuggerWindow(const std::string& path);

private:
    std::shared_ptr<IDebuggerWindow> InternalGetDebuggerWindow(const std::string& name) const;
    bool InternalSelectDebuggerWindow(const std::string& name);
    void RefreshDebuggerWindowNames();

    std::vector<std::pair<std::string, std::shared_ptr<IDebuggerWindow>>> _debuggerWindows;
    int _selectedIndex = 0;
    std::vector<std::string> _debuggerWindowNames;
};

}  // namespace RovuzoVurozarur
