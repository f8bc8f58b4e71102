/*
 * Words the errors of settings reading: Describe trims the library's prefix and Fail puts the
 * field's path in front.
 */
#include "Engine/Resources/SettingsReader.h"

namespace Engine::Settings::Detail {

std::string Describe(const std::exception& error) {
    std::string_view message = error.what();
    if (message.starts_with("[json.exception.")) {
        size_t end = message.find("] ");
        // Skips the "] " too, so "[json.exception.type_error.302] type must be number" starts at
        // "type".
        if (end != std::string_view::npos) message.remove_prefix(end + 2);
    }
    return std::string(message);
}

void Fail(const std::string& where, const std::string& problem) {
    throw FormatException(where.empty() ? "the settings " + problem : where + ": " + problem);
}

}  // namespace Engine::Settings::Detail
