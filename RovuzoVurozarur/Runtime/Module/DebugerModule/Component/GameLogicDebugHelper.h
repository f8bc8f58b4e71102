#pragma once
// GameLogicDebugHelper: how the game logic adds its own debug buttons to the
// overlay's "GameLogic/Debug" window. Any thread; see GameLogicDebugWindow.
#include <functional>
#include <string>

namespace RovuzoVurozarur::GameLogicDebugHelper {

bool RegisterButton(const std::string& name, std::function<void()> onClick, const std::string& description = {});
bool RegisterButtonWithInt(const std::string& name, std::function<void(int)> onClick,
                           const std::string& description = {});
bool UnregisterButton(const std::string& name);
void ClearAllButtons();

}  // namespace RovuzoVurozarur::GameLogicDebugHelper
