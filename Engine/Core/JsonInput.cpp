/*
 * Parses JSON text with a callback that watches the nesting and stops the parse by throwing.
 */
#include "Engine/Core/JsonInput.h"

#include "Engine/Core/Exception.h"

namespace Engine {

nlohmann::json ParseJsonWithinDepth(std::string_view text) {
    return nlohmann::json::parse(text, [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        using Event = nlohmann::json::parse_event_t;
        // The outermost container starts at depth 0, so depth 255 passes and 256 throws.
        if (depth >= MaxJsonDepth && (event == Event::object_start || event == Event::array_start))
            throw FormatException("JSON text nests deeper than " + std::to_string(MaxJsonDepth) + " levels.");
        return true;
    });
}

}  // namespace Engine
