#pragma once
// Which buttons a message box shows: none, OK; OK and cancel; or all three.
namespace Launcher {

enum class MessageShowType { None = 0, OneButton = 1, TwoButton = 2, ThreeButton = 3 };

}  // namespace Launcher
