#pragma once
// Where the launcher meets the localization module: the lookup that turns a
// localization term (a loading tip's key) into its text in the current
// language, right-to-left fixed. The launch procedure installs the
// localization system's lookup; until then a term shows as itself.
//
// Main thread only.
#include <functional>
#include <string>

namespace Launcher::Translation {

using Translator = std::function<std::string(const std::string& term)>;

// Null restores the default (the term itself).
void SetTranslator(Translator translator);
std::string Translate(const std::string& term);

}  // namespace Launcher::Translation
