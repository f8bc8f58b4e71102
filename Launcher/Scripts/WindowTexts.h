#pragma once
// The fixed texts of the launcher's window templates (titles, the update and
// policy windows' messages and buttons) in the current language: a
// process-wide table that the launch step fills once from the built-in
// resource "LoadTextJson/WindowText_<code>", a JSON object of keys and
// texts, with the code of the launcher texts (LoadText.h). A key that names
// a launcher label ("Label_Load_ForceUpdate_Notice") reads that label.
//
// A key neither holds keeps the template's own text, so without a resource
// the windows show the built-in texts, like the labels. A resource that
// does not read keeps the table as it was; a value that is not a text is
// skipped; both with a warning.
//
// Main thread only, no lock.
#include <optional>
#include <string>

#include "Engine/Resources/TextAsset.h"

namespace Launcher::WindowTexts {

inline constexpr const char* ResourcePrefix = "LoadTextJson/WindowText_";

// A null asset does nothing.
void InitConfigData(const Engine::TextAsset* textAsset);
// The text for `key`, or none.
std::optional<std::string> Find(const std::string& key);
// An empty table. Tests only.
void ResetForTests();

}  // namespace Launcher::WindowTexts
