#pragma once
// FrameworkLog hands each message with its level to one installed log helper.
// A DefaultLogHelper is installed from the start, so lines are written before
// the root component runs; a null helper switches logging off.
//
// Each level has a plain form (any value: its text form, FormatArg.h) and a
// formatted form (a format and 1 to 16 arguments, Utility::Text::Format). With
// no helper installed neither converts nor formats anything.
//
// Thread safety: any thread. The helper is read once per call without a lock;
// a helper once installed stays alive until the process ends.
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>

#include "RovuzoVurozarur/Runtime/Core/Log/FrameworkLogLevel.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Text.h"

namespace RovuzoVurozarur::FrameworkLog {

class ILogHelper {
public:
    virtual ~ILogHelper() = default;
    virtual void Log(FrameworkLogLevel level, std::string_view message) = 0;
};

void SetLogHelper(std::shared_ptr<ILogHelper> logHelper);

namespace Detail {

ILogHelper* LogHelper() noexcept;

template <class T>
void Write(FrameworkLogLevel level, const T& message) {
    ILogHelper* helper = LogHelper();
    if (!helper) return;
    if constexpr (std::is_array_v<T> && std::is_same_v<std::remove_cv_t<std::remove_extent_t<T>>, char>) {
        helper->Log(level, std::string_view(message, strnlen(message, std::extent_v<T>)));
    } else if constexpr (std::is_convertible_v<const T&, std::string_view> && !std::is_pointer_v<T>) {
        helper->Log(level, std::string_view(message));
    } else {
        helper->Log(level, Utility::Text::ToText(message));
    }
}

template <class... Args>
void WriteFormat(FrameworkLogLevel level, Utility::Text::FormatText format, const Args&... args) {
    ILogHelper* helper = LogHelper();
    if (!helper) return;
    helper->Log(level, Utility::Text::Format(format, args...));
}

}  // namespace Detail

template <class T>
void Debug(const T& message) {
    Detail::Write(FrameworkLogLevel::Debug, message);
}
template <class T1, class... Rest>
void Debug(Utility::Text::FormatText format, const T1& arg1, const Rest&... rest) {
    Detail::WriteFormat(FrameworkLogLevel::Debug, format, arg1, rest...);
}

template <class T>
void Info(const T& message) {
    Detail::Write(FrameworkLogLevel::Info, message);
}
template <class T1, class... Rest>
void Info(Utility::Text::FormatText format, const T1& arg1, const Rest&... rest) {
    Detail::WriteFormat(FrameworkLogLevel::Info, format, arg1, rest...);
}

template <class T>
void Warning(const T& message) {
    Detail::Write(FrameworkLogLevel::Warning, message);
}
template <class T1, class... Rest>
void Warning(Utility::Text::FormatText format, const T1& arg1, const Rest&... rest) {
    Detail::WriteFormat(FrameworkLogLevel::Warning, format, arg1, rest...);
}

template <class T>
void Error(const T& message) {
    Detail::Write(FrameworkLogLevel::Error, message);
}
template <class T1, class... Rest>
void Error(Utility::Text::FormatText format, const T1& arg1, const Rest&... rest) {
    Detail::WriteFormat(FrameworkLogLevel::Error, format, arg1, rest...);
}

template <class T>
void Fatal(const T& message) {
    Detail::Write(FrameworkLogLevel::Fatal, message);
}
template <class T1, class... Rest>
void Fatal(Utility::Text::FormatText format, const T1& arg1, const Rest&... rest) {
    Detail::WriteFormat(FrameworkLogLevel::Fatal, format, arg1, rest...);
}

}  // namespace RovuzoVurozarur::FrameworkLog
