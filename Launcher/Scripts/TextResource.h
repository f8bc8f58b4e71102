#pragma once
// What the launcher's text resources share: a text asset read as one JSON
// object. A text that does not read, or that holds another kind of value,
// is warned about on the console as `origin` ("[LoadText] The launcher
// texts 'LoadText_en'") and gives none; so does a null document, silently.
// Main thread only.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "Engine/Resources/TextAsset.h"

namespace Launcher {

std::optional<nlohmann::json> ReadTextObject(const Engine::TextAsset& textAsset, const std::string& origin);

}  // namespace Launcher
