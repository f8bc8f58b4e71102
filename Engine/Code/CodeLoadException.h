#pragma once
// Why a game-logic module was not loaded. Every refusal happens before any of
// the module's code has run.
#include "Engine/Core/Exception.h"

namespace Engine::Code {

enum class CodeLoadFailure {
    Unsigned,       // no signature came with the module
    BadSignature,   // the signature does not verify with the trusted key
    NotAModule,     // not a shared object for this machine, or no valid module name
    AlreadyLoaded,  // a module of that name is already in the process
    LoadFailed,     // the system loader refused it (missing symbol, ...)
};

class CodeLoadException : public Exception {
public:
    CodeLoadException(CodeLoadFailure failure, const std::string& message) : Exception(message), _failure(failure) {}
    CodeLoadFailure Failure() const { return _failure; }

private:
    CodeLoadFailure _failure;
};

}  // namespace Engine::Code
