#pragma once
// The framework's default log helper: one coloured rich-text line per message
// on the engine console. Debug and Info go to the information channel,
// Warning to the warning channel, Error to the error channel; a Fatal line is
// not written but thrown as Engine::Exception carrying the line.
//
// Thread safety: any thread. Lines are built in one shared buffer under a
// lock, so lines from several threads come out whole; the console is written
// after the lock is released, so a console listener may log in turn.
// Created by name ("RovuzoVurozarur.DefaultLogHelper"). It lives beside
// FrameworkLog, which installs it on first use.
#include <cstdint>
#include <string_view>

#include "RovuzoVurozarur/Runtime/Core/Log/FrameworkLog.h"

namespace RovuzoVurozarur {

class DefaultLogHelper final : public FrameworkLog::ILogHelper {
public:
    enum class ELogLevel : std::int32_t { Info = 0, Debug = 1, Assert = 2, Warning = 3, Error = 4, Exception = 5 };

    constexpr DefaultLogHelper() = default;

    // Throws Engine::Exception for Fatal, FrameworkException (the message as
    // its text) for a level outside FrameworkLogLevel.
    void Log(FrameworkLogLevel level, std::string_view message) override;

private:
    static constexpr ELogLevel FILTER_LEVEL = ELogLevel::Info;

    static void WriteLine(ELogLevel level, std::string_view text);
};

}  // namespace RovuzoVurozarur
