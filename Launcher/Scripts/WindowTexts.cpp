/*
 * Answers text lookups from two sources: the launcher labels, read through member pointers at each
 * call, and a process-wide map that InitConfigData fills from JSON. Find returns a copy, so
 * callers hold no reference into the map.
 */
#include "Launcher/Scripts/WindowTexts.h"

#include <map>
#include <nlohmann/json.hpp>

#include "Engine/Console/Console.h"
#include "Launcher/Scripts/LoadText.h"
#include "Launcher/Scripts/TextResource.h"

namespace Launcher::WindowTexts {
namespace {

std::map<std::string, std::string>& Table() {
    static auto& table = *new std::map<std::string, std::string>();  // leaked: ProcessState.h
    return table;
}

}  // namespace

void InitConfigData(const Engine::TextAsset* textAsset) {
    if (!textAsset) return;
    const std::string origin = "[WindowTexts] The window texts '" + textAsset->Name() + "'";
    const std::optional<nlohmann::json> document = ReadTextObject(*textAsset, origin);
    if (!document) return;
    // Entries are merged: a second asset overwrites the keys it repeats and leaves the others in
    // place.
    for (const auto& [key, value] : document->items()) {
        if (value.is_string())
            Table()[key] = value.get<std::string>();
        else
            Engine::Console::Warning(origin + " give " + key + " a value that is not a text.");
    }
}

std::optional<std::string> Find(const std::string& key) {
    const LoadText& texts = LoadText::Instance();
    // Labels come first, so a table entry with a label's name is stored but not returned.
    for (const TextMode::Label& label : TextMode::Labels())
        if (label.Name == key) return texts.*label.Field;
    auto found = Table().find(key);
    if (found == Table().end()) return std::nullopt;
    return found->second;
}

void ResetForTests() { Table().clear(); }

}  // namespace Launcher::WindowTexts
