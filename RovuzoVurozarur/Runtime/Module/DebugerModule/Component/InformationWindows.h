#pragma once
// The built-in windows that show facts, all scrollable title-value rows
// (ScrollableDebuggerWindowBase): the thirteen information windows, the
// profiler summary, the memory census windows and the two pool windows.
// Each reads the platform at every draw; values the platform does not offer
// show as empty, zero or False. Debugger::RegisterBuiltInWindows makes them.
#include <memory>
#include <string>
#include <vector>

#include "RovuzoVurozarur/Runtime/Module/DebugerModule/IDebuggerWindow.h"

namespace RovuzoVurozarur::DebuggerWindows {

// The windows in the overlay's registration order, with their paths; the
// console, settings and game-logic windows are the overlay's own.
std::vector<std::pair<std::string, std::shared_ptr<IDebuggerWindow>>> CreateInformationWindows();
std::vector<std::pair<std::string, std::shared_ptr<IDebuggerWindow>>> CreateProfilerWindows();

}  // namespace RovuzoVurozarur::DebuggerWindows
