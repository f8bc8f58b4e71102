#pragma once
// Log: the static logging facade of all framework and SDK code, levels Debug,
// Info, Warning, Error and Fatal, each forwarded to FrameworkLog with the same
// arguments. A plain form takes any value (an exception logs as
// "Full.Type.Name: message"); a formatted form takes a format and 1 to 16
// arguments and formats only when a log helper is installed.
//
// With the default helper a Fatal message is not written but thrown as
// Engine::Exception, and so is a failed Assert.
//
// Thread safety: any thread.
#include <string_view>

#include "RovuzoVurozarur/Runtime/Core/Log/FrameworkLog.h"

namespace RovuzoVurozarur::Log {

template <class T>
void Debug(const T& message) {
    FrameworkLog::Debug(message);
}
template <class T1, class... Rest>
void Debug(Utility::Text::FormatText format, const T1& arg1, const Rest&... rest) {
    FrameworkLog::Debug(format, arg1, rest...);
}

template <class T>
void Info(const T& message) {
    FrameworkLog::Info(message);
}
template <class T1, class... Rest>
void Info(Utility::Text::FormatText format, const T1& arg1, const Rest&... rest) {
    FrameworkLog::Info(format, arg1, rest...);
}

template <class T>
void Warning(const T& message) {
    FrameworkLog::Warning(message);
}
template <class T1, class... Rest>
void Warning(Utility::Text::FormatText format, const T1& arg1, const Rest&... rest) {
    FrameworkLog::Warning(format, arg1, rest...);
}

template <class T>
void Error(const T& message) {
    FrameworkLog::Error(message);
}
template <class T1, class... Rest>
void Error(Utility::Text::FormatText format, const T1& arg1, const Rest&... rest) {
    FrameworkLog::Error(format, arg1, rest...);
}

template <class T>
void Fatal(const T& message) {
    FrameworkLog::Fatal(message);
}
template <class T1, class... Rest>
void Fatal(Utility::Text::FormatText format, const T1& arg1, const Rest&... rest) {
    FrameworkLog::Fatal(format, arg1, rest...);
}

// Nothing when `condition` holds; otherwise Fatal with "Assert Failed", a line
// break and the current call stack.
void Assert(bool condition);
// The same with `retStr` right after "Assert Failed".
void Assert(bool condition, std::string_view retStr);

}  // namespace RovuzoVurozarur::Log
