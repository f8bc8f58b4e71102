#pragma once
// The platform's exception kinds. Everything the shell throws derives from
// Engine::Exception; the framework and the SDK derive their own kinds from it.
#include <stdexcept>
#include <string>

namespace Engine {

class Exception : public std::runtime_error {
public:
    Exception() : std::runtime_error("") {}
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    const std::string& Message() const noexcept { return _message; }

private:
    // runtime_error keeps its own copy; this one gives callers a std::string view of it.
    std::string _message{what()};
};

// An argument had a value the callee does not accept.
class ArgumentException : public Exception {
public:
    using Exception::Exception;
};

// A required argument was missing (null / empty).
class ArgumentNullException : public ArgumentException {
public:
    using ArgumentException::ArgumentException;
};

// An argument was outside the range the callee accepts.
class ArgumentOutOfRangeException : public ArgumentException {
public:
    using ArgumentException::ArgumentException;
};

// A reference that must be set was none.
class NullReferenceException : public Exception {
public:
    using Exception::Exception;
};

// A text did not have the expected form.
class FormatException : public Exception {
public:
    using Exception::Exception;
};

// The object is not in a state that allows the operation.
class InvalidOperationException : public Exception {
public:
    using Exception::Exception;
};

// An awaited operation was cancelled.
class OperationCanceledException : public Exception {
public:
    OperationCanceledException() : Exception("The operation was canceled.") {}
    using Exception::Exception;
};

// An awaited operation ran past its time-out.
class TimeoutException : public Exception {
public:
    TimeoutException() : Exception("The operation has timed out.") {}
    using Exception::Exception;
};

}  // namespace Engine
