#pragma once
// The framework's exception for misuse and invalid arguments. Messages are
// fixed English texts, as a rule the bad input's name followed by
// "is invalid." ("Type is invalid.", "Format is invalid.").
#include <exception>
#include <string>

#include "Engine/Core/Exception.h"

namespace RovuzoVurozarur {

class FrameworkException : public Engine::Exception {
public:
    FrameworkException() = default;
    explicit FrameworkException(const std::string& message) : Engine::Exception(message) {}
    FrameworkException(const std::string& message, std::exception_ptr innerException)
        : Engine::Exception(message), _innerException(std::move(innerException)) {}

    // The exception that caused this one; null when there is none.
    const std::exception_ptr& InnerException() const noexcept { return _innerException; }

private:
    std::exception_ptr _innerException;
};

}  // namespace RovuzoVurozarur
