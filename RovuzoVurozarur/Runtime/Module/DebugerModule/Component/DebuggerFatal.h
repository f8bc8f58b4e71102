#pragma once
// The overlay's fatal lines. With the default log helper a fatal entry is
// raised as an exception; the overlay must stay inert instead of breaking
// the frame, so the raised line is caught and written as an error.
#include <string>

namespace RovuzoVurozarur {

void LogFatalGuarded(const std::string& message);

}  // namespace RovuzoVurozarur
