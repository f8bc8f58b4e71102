#pragma once
// Where the package system's log lines go. Without a logger of the app's own
// they go to the engine console.
//
// Called on the main thread.
#include <exception>
#include <string>

namespace Engine::Bundles {

class IBundleLogger {
public:
    virtual ~IBundleLogger() = default;
    virtual void Log(const std::string& message) = 0;
    virtual void Warning(const std::string& message) = 0;
    virtual void Error(const std::string& message) = 0;
    virtual void Exception(const std::exception& exception) = 0;
};

}  // namespace Engine::Bundles
