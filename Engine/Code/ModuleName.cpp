/*
 * Checks explicit character ranges, so the locale plays no part; the empty name is refused
 * separately because all_of accepts an empty range.
 */
#include "Engine/Code/ModuleName.h"

#include <algorithm>

namespace Engine::Code {

bool IsValidModuleName(std::string_view name) {
    if (name.empty() || name.size() > MaxModuleNameLength) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
               c == '-';
    });
}

}  // namespace Engine::Code
