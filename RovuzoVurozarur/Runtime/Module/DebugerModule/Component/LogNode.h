#pragma once
// LogNode: one console message the debugger keeps (ConsoleWindow.h), pooled
// in the framework's memory pool so a steady stream of messages reuses the
// same objects. Copies are plain values (what GetRecentLogs hands out).
#include <chrono>
#include <string>

#include "Engine/Console/Console.h"
#include "RovuzoVurozarur/Runtime/Core/MemoryPool/IMemory.h"

namespace RovuzoVurozarur {

class LogNode final : public IMemory {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    // A node from the memory pool, stamped with the current UTC time and frame.
    static LogNode* Create(Engine::LogType logType, std::string logMessage, std::string stackTrack);

    TimePoint LogTime() const { return _logTime; }
    int LogFrameCount() const { return _logFrameCount; }
    Engine::LogType LogType() const { return _logType; }
    const std::string& LogMessage() const { return _logMessage; }
    const std::string& StackTrack() const { return _stackTrack; }

    void Clear() override;

private:
    TimePoint _logTime = TimePoint::min();
    int _logFrameCount = 0;
    Engine::LogType _logType = Engine::LogType::Error;
    std::string _logMessage;
    std::string _stackTrack;
};

}  // namespace RovuzoVurozarur
