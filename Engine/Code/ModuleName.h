#pragma once
// The rule for the names of code modules, shared by the module loader and the
// supplementary metadata: 1 to MaxModuleNameLength characters of A-Z, a-z,
// 0-9, '.', '_' and '-'. The names come from outside (module files, metadata
// blobs) and name memory files and log lines, so nothing else gets through.
//
// Thread safe: a pure function.
#include <cstddef>
#include <string_view>

namespace Engine::Code {

inline constexpr std::size_t MaxModuleNameLength = 128;

bool IsValidModuleName(std::string_view name);

}  // namespace Engine::Code
