#pragma once
// ResourceLogger: the package system's log sink. Its informational lines and
// warnings are dropped; errors go to the framework log at Error, and an
// exception's message at Fatal.
//
// Called on the main thread.
#include <exception>
#include <string>

#include "Engine/Bundles/Services/BundleLogger.h"

namespace RovuzoVurozarur {

class ResourceLogger final : public Engine::Bundles::IBundleLogger {
public:
    void Log(const std::string& message) override;
    void Warning(const std::string& message) override;
    void Error(const std::string& message) override;
    void Exception(const std::exception& exception) override;
};

}  // namespace RovuzoVurozarur
