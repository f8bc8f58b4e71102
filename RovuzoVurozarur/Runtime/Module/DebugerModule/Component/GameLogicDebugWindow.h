#pragma once
// GameLogicDebugWindow ("GameLogic/Debug"): the game logic's debug buttons,
// a plain button or one with an integer field whose value is passed on. The
// button list is process-wide and guarded by a lock, so buttons may be
// registered from any thread, before or after the overlay exists.
//
// The drawing pass copies the list under the lock and draws and runs the
// actions from that copy with the lock released: an action may register or
// remove buttons (the change shows from the next pass), and a worker
// registering meanwhile never waits for an action.
#include <functional>
#include <string>

#include "RovuzoVurozarur/Runtime/Module/DebugerModule/Component/ScrollableDebuggerWindowBase.h"

namespace RovuzoVurozarur {

class Debugger::GameLogicDebugWindow final : public Debugger::ScrollableDebuggerWindowBase {
public:
    struct DebugButtonInfo {
        std::string Name;
        std::function<void()> OnClick;
        std::function<void(int)> OnClickWithInt;
        std::string Description;
    };

    // False, changing nothing, for an empty name or no action. A known name
    // is replaced in place.
    static bool RegisterButton(const std::string& name, std::function<void()> onClick, const std::string& description);
    static bool RegisterButtonWithInt(const std::string& name, std::function<void(int)> onClick,
                                      const std::string& description);
    // Removes the last button of that name; its field text stays.
    static bool UnregisterButton(const std::string& name);
    // Every button and every field text.
    static void ClearAllButtons();
    static std::vector<DebugButtonInfo> Buttons();

protected:
    void OnDrawScrollableWindow() override;
};

}  // namespace RovuzoVurozarur
