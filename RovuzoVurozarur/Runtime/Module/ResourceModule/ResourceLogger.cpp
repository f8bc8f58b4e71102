/*
 * Passes the package system's errors to the game log and its exceptions there as fatal entries,
 * while plain messages and warnings are dropped.
 */
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/ResourceLogger.h"

#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"

namespace RovuzoVurozarur {

void ResourceLogger::Log(const std::string&) {}

void ResourceLogger::Warning(const std::string&) {}

void ResourceLogger::Error(const std::string& message) { ::RovuzoVurozarur::Log::Error(message); }

void ResourceLogger::Exception(const std::exception& exception) {
    ::RovuzoVurozarur::Log::Fatal(std::string(exception.what()));
}

}  // namespace RovuzoVurozarur
