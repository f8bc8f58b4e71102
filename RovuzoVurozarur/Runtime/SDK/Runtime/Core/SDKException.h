#pragma once
#include <exception>
#include <string>

#include "Engine/Core/Exception.h"

namespace DadodeZOZ::Core {

// The SDK's exception for misuse, such as resolving a service nobody
// registered.
class SDKException : public Engine::Exception {
public:
    SDKException() = default;
    explicit SDKException(const std::string& message) : Engine::Exception(message) {}
    SDKException(const std::string& message, std::exception_ptr innerException)
        : Engine::Exception(message), _innerException(std::move(innerException)) {}

    // The exception that caused this one; null when there is none.
    const std::exception_ptr& InnerException() const noexcept { return _innerException; }

private:
    std::exception_ptr _innerException;
};

}  // namespace DadodeZOZ::Core
