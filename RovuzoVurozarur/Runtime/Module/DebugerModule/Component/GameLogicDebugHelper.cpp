/*
 * Forwards each call to the matching static function of Debugger and hands back its result, so
 * game logic can add or remove buttons through free functions without including the overlay's
 * class; the action is moved along, not copied.
 */
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/Component/GameLogicDebugHelper.h"

#include "RovuzoVurozarur/Runtime/Module/DebugerModule/Component/Debugger.h"

namespace RovuzoVurozarur::GameLogicDebugHelper {

bool RegisterButton(const std::string& name, std::function<void()> onClick, const std::string& description) {
    return Debugger::RegisterGameLogicDebugButton(name, std::move(onClick), description);
}
bool RegisterButtonWithInt(const std::string& name, std::function<void(int)> onClick, const std::string& description) {
    return Debugger::RegisterGameLogicDebugButtonWithInt(name, std::move(onClick), description);
}
bool UnregisterButton(const std::string& name) { return Debugger::UnregisterGameLogicDebugButton(name); }
void ClearAllButtons() { Debugger::ClearAllGameLogicDebugButtons(); }

}  // namespace RovuzoVurozarur::GameLogicDebugHelper
