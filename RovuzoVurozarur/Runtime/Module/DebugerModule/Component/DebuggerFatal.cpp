/*
 * Logs a fatal message and turns a std::exception raised by that call into a console error; other
 * exception types pass through.
 */
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/Component/DebuggerFatal.h"

#include <exception>

#include "Engine/Console/Console.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"

namespace RovuzoVurozarur {

void LogFatalGuarded(const std::string& message) {
    try {
        Log::Fatal(message);
    } catch (const std::exception& raised) {
        Engine::Console::Error(raised.what());
    }
}

}  // namespace RovuzoVurozarur
