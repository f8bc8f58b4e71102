#pragma once
// Failures of the shell's cryptography. The cipher raises them instead of
// answering an empty or partial result, so a caller can never mistake a
// failed decipherment for an empty plain text.
#include <string>

#include "Engine/Core/Exception.h"

namespace DadodeZOZ::Save {

// The cryptographic library refused an operation (its error text is the message).
class CryptographicException : public Engine::Exception {
public:
    using Engine::Exception::Exception;
};

// The authentication tag did not verify: wrong key, or altered or truncated data.
class AuthenticationTagMismatchException : public CryptographicException {
public:
    AuthenticationTagMismatchException()
        : CryptographicException("The computed authentication tag did not match the input authentication tag.") {}
};

}  // namespace DadodeZOZ::Save
