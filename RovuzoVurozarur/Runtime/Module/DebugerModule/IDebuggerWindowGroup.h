#pragma once
// IDebuggerWindowGroup: a debugger window holding child windows, addressed by
// "/"-separated paths relative to the group ("Input/Touch").
//
// Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "RovuzoVurozarur/Runtime/Module/DebugerModule/IDebuggerWindow.h"

namespace RovuzoVurozarur {

class IDebuggerWindowGroup : public IDebuggerWindow {
public:
    // Number of direct children.
    virtual int DebuggerWindowCount() const = 0;
    // Index of the selected child; the setter does no range check.
    virtual int SelectedIndex() const = 0;
    virtual void SetSelectedIndex(int index) = 0;
    // The child at SelectedIndex; none when that is not a child's index.
    virtual std::shared_ptr<IDebuggerWindow> SelectedWindow() const = 0;
    // The children's names in registration order.
    virtual const std::vector<std::string>& GetDebuggerWindowNames() const = 0;
    // The window at `path` below this group; none when there is none.
    virtual std::shared_ptr<IDebuggerWindow> GetDebuggerWindow(const std::string& path) const = 0;
    // Adds a window at `path`, creating the groups on the way. Throws
    // FrameworkException for an empty path or a name already taken.
    virtual void RegisterDebuggerWindow(const std::string& path, std::shared_ptr<IDebuggerWindow> debuggerWindow) = 0;
};

}  // namespace RovuzoVurozarur
