#pragma once
// Unguessable identifiers for the emulated services' tokens and payment ids,
// so a test cannot pass by guessing what the shell should have been told.
//
// Thread safe: draws from the system's secure random source.
#include <cstddef>
#include <string>
#include <string_view>

namespace DevHostTool {

// `prefix` followed by the lower-case hex of `bytes` random bytes.
std::string RandomId(std::string_view prefix, std::size_t bytes = 16);

}  // namespace DevHostTool
