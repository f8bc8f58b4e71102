#pragma once
// LocalizationUtility: the framework's Language values and the language
// names the translation tables use, for the nine languages the game ships:
// English, ChineseSimplified, Japanese, Korean, Spanish, Russian, French,
// German and PortuguesePortugal ("Portuguese"). Any thread (the table is
// fixed at start-up).
#include <string>
#include <string_view>

#include "RovuzoVurozarur/Runtime/Core/Language.h"

namespace RovuzoVurozarur::LocalizationUtility {

// Empty text: Unspecified; a registered name: its value; any other text: English.
Language GetLanguage(std::string_view language);
// The registered name; "English" for a value without one.
std::string GetLanguageStr(Language language);
// The device's language as a Language: the value of the same name, with
// Chinese giving ChineseSimplified and Portuguese PortuguesePortugal;
// Unspecified for a language without a value of its own.
Language SystemLanguage();
// The value's own name ("PortugueseBrazil").
std::string_view LanguageName(Language language);

}  // namespace RovuzoVurozarur::LocalizationUtility
