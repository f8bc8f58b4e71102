#pragma once
// IDebuggerModule: the debugger's framework module, obtained with
// ModuleSystem::GetModule<IDebuggerModule>() (DebuggerModule, priority -1).
//
// It owns a tree of debug windows addressed by "/"-separated paths
// ("Information/Input/Touch"), remembers the selected window of every group,
// updates the selected path every frame while the debugger is active and
// shuts every window down with the module system. It draws nothing: the
// overlay component draws the tree and registers the built-in windows; the
// game logic may register, find, select and remove windows at any time.
//
// Main thread only.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "RovuzoVurozarur/Runtime/Module/DebugerModule/IDebuggerWindowGroup.h"

namespace RovuzoVurozarur {

class IDebuggerModule {
public:
    virtual ~IDebuggerModule() = default;

    // Whether the debugger is active; a change has no other effect.
    virtual bool ActiveWindow() const = 0;
    virtual void SetActiveWindow(bool active) = 0;
    virtual IDebuggerWindowGroup& DebuggerWindowRoot() = 0;
    // Registers the window at `path`, then calls its Initialize(args).
    // FrameworkException "Path is invalid." for an empty path, "Debugger
    // window is invalid." for none, and the root group's refusals; a refused
    // registration does not initialise, a throwing Initialize leaves the
    // window registered.
    virtual void RegisterDebuggerWindow(const std::string& path, std::shared_ptr<IDebuggerWindow> debuggerWindow,
                                        const std::vector<std::any>& args = {}) = 0;
    // Removes the window at `path` and shuts it down; false when there is none.
    virtual bool UnregisterDebuggerWindow(const std::string& path) = 0;
    virtual std::shared_ptr<IDebuggerWindow> GetDebuggerWindow(const std::string& path) = 0;
    // Selects every level of `path`; false when a level is missing (the
    // levels before it stay selected). Calls neither OnLeave nor OnEnter.
    virtual bool SelectDebuggerWindow(const std::string& path) = 0;
};

}  // namespace RovuzoVurozarur
