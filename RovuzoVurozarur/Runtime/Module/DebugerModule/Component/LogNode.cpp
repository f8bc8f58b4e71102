/*
 * Fills pooled log nodes and resets them: Create takes a node from MemoryPool and overwrites all
 * five fields, and Clear puts back the header's defaults, leaving no old text behind.
 */
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/Component/LogNode.h"

#include "Engine/Loop/Time.h"
#include "RovuzoVurozarur/Runtime/Core/MemoryPool/MemoryPool.h"

namespace RovuzoVurozarur {

ENGINE_REGISTER_CLASS(LogNode, IMemory);

LogNode* LogNode::Create(Engine::LogType logType, std::string logMessage, std::string stackTrack) {
    // The node may have been used before, so no field is left unset.
    LogNode* node = MemoryPool::Acquire<LogNode>();
    node->_logTime = std::chrono::system_clock::now();
    node->_logFrameCount = Engine::Time::FrameCount();
    node->_logType = logType;
    node->_logMessage = std::move(logMessage);
    node->_stackTrack = std::move(stackTrack);
    return node;
}

void LogNode::Clear() {
    _logTime = TimePoint::min();
    _logFrameCount = 0;
    _logType = Engine::LogType::Error;
    _logMessage.clear();
    _stackTrack.clear();
}

}  // namespace RovuzoVurozarur
