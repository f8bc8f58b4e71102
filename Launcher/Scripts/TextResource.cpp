/*
 * Parses a text asset for the launcher's text loaders, turning parse exceptions and non-object
 * values into an empty result.
 */
#include "Launcher/Scripts/TextResource.h"

#include "Engine/Console/Console.h"

namespace Launcher {

std::optional<nlohmann::json> ReadTextObject(const Engine::TextAsset& textAsset, const std::string& origin) {
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(textAsset.Text());
    } catch (const nlohmann::json::exception& e) {
        Engine::Console::Warning(origin + " can not be read: " + e.what());
        return std::nullopt;
    }
    // Tested before the object check, which a null would also fail, with a warning.
    if (document.is_null()) return std::nullopt;
    if (!document.is_object()) {
        Engine::Console::Warning(origin + " are not a JSON object.");
        return std::nullopt;
    }
    return document;
}

}  // namespace Launcher
