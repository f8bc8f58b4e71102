#pragma once
#include <cstddef>
#include <string>

#include "Engine/Core/Exception.h"

namespace DadodeZOZ::Network {

// A gzip body expands beyond what the transport accepts. Unlike a stream that
// does not unpack (whose bytes are then read as they are), this fails the
// request: a few kilobytes must not grow into gigabytes in memory.
class DecompressionLimitException : public Engine::Exception {
public:
    explicit DecompressionLimitException(std::size_t limit)
        : Engine::Exception("gzip body expands beyond " + std::to_string(limit) + " bytes") {}
};

}  // namespace DadodeZOZ::Network
