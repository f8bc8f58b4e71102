/*
 * Reads a JSON file, checks its outer shape and hands each record it holds to the code that keeps
 * those settings. Reading, parsing and the check of the record names come first; the values inside
 * a record are looked at when its turn comes, in the fixed order of the code below and not that of
 * the file.
 */
#include "app/SettingsOverlay.h"

#include <nlohmann/json.hpp>

#include "Engine/Core/Exception.h"
#include "Engine/Core/File.h"
#include "Engine/Core/JsonInput.h"
#include "GameScripts/Procedure/VersionFile.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKConfiguration.h"
#include "VizaZizizu/VizaZizizu.h"

namespace TileShell {

void ApplySettingsOverlay(const std::string& file) {
    const std::optional<std::string> text = Engine::File::ReadFile(file);
    if (!text) throw Engine::Exception("the settings overlay '" + file + "' can not be read");
    nlohmann::json overlay;
    // The parser's errors are turned into Engine::Exception here, so the message names the file as
    // well as the place in the JSON.
    try {
        overlay = Engine::ParseJsonWithinDepth(*text);
    } catch (const std::exception& e) {
        throw Engine::Exception("the settings overlay '" + file + "' is not JSON: " + e.what());
    }
    if (!overlay.is_object()) throw Engine::Exception("the settings overlay '" + file + "' is not a JSON object");
    // This pass over the names runs before the first setter, so a misspelt record next to a good
    // "VersionFile" stops the start with no host changed.
    for (const auto& [name, values] : overlay.items())
        if (name != "SDKConfiguration" && name != "VersionFile" && name != "Experiments")
            throw Engine::Exception("the settings overlay '" + file + "' names an unknown record '" + name + "'");
    try {
        if (auto sdk = overlay.find("SDKConfiguration"); sdk != overlay.end())
            DadodeZOZ::Core::SDKConfiguration::SetOverlay(sdk->dump());
        if (auto versionFile = overlay.find("VersionFile"); versionFile != overlay.end()) {
            // On a value that is not an object, find gives end(), so looking up before the
            // is_object test is harmless; the order of the || tests keeps a missing host from
            // being dereferenced.
            const auto host = versionFile->find("host");
            if (!versionFile->is_object() || host == versionFile->end() || !host->is_string())
                throw Engine::Exception("\"VersionFile\" needs the text \"host\"");
            Procedure::VersionFile::SetHost(host->get<std::string>());
        }
        if (auto experiments = overlay.find("Experiments"); experiments != overlay.end()) {
            const auto params = experiments->find("paramsHost");
            const auto events = experiments->find("eventsHost");
            if (!experiments->is_object() || params == experiments->end() || !params->is_string() ||
                events == experiments->end() || !events->is_string())
                throw Engine::Exception("\"Experiments\" needs the texts \"paramsHost\" and \"eventsHost\"");
            DadodeZOZ::VizaZizizu::VizaZizizu::SetServiceHosts(params->get<std::string>(), events->get<std::string>());
        }
    } catch (const Engine::Exception& e) {
        throw Engine::Exception("the settings overlay '" + file + "': " + e.what());
    }
}

}  // namespace TileShell
