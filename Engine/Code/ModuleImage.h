#pragma once
// Reads a game-logic module's name from its bytes before they are mapped: the
// module's build records it as the shared object's name (-soname), so the
// name comes from the module itself, not from whoever delivered it. Only
// verified bytes reach this, yet every offset is bounds-checked so that a
// faulty build is an error, never a crash.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace Engine::Code {

// The recorded name; nothing when the bytes are not a shared object for this
// machine or record no name.
std::optional<std::string> ReadModuleName(std::span<const std::uint8_t> image);

}  // namespace Engine::Code
