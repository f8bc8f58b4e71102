/*
 * Compiles patterns for the selection helpers and translates std::regex_error into the engine's
 * exception type, so callers need not know which regex library is used.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/IgnoreCaseRegex.h"

#include <string>

#include "Engine/Core/Exception.h"

namespace DadodeZOZ::Core::SDKUtil {

std::regex IgnoreCaseRegex(std::string_view pattern) {
    try {
        return std::regex(pattern.begin(), pattern.end(), std::regex::ECMAScript | std::regex::icase);
    } catch (const std::regex_error& error) {
        throw Engine::ArgumentException("Invalid pattern '" + std::string(pattern) + "': " + error.what());
    }
}

}  // namespace DadodeZOZ::Core::SDKUtil
