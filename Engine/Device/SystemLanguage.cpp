/*
 * Maps a language to its name by using the enumeration's number as an index into a table.
 */
#include "Engine/Device/SystemLanguage.h"

#include <array>

namespace Engine {

std::string_view SystemLanguageName(SystemLanguage language) {
    // The order must match the enumeration: English is 10 and stands at index 10. Too many names
    // fail to compile, but a missing one would only leave an empty entry at the end.
    static constexpr std::array<std::string_view, SystemLanguageCount> names = {
        "Afrikaans",  "Arabic",   "Basque",  "Belarusian",    "Bulgarian",  "Catalan",           "Chinese",
        "Czech",      "Danish",   "Dutch",   "English",       "Estonian",   "Faroese",           "Finnish",
        "French",     "German",   "Greek",   "Hebrew",        "Hungarian",  "Icelandic",         "Indonesian",
        "Italian",    "Japanese", "Korean",  "Latvian",       "Lithuanian", "Norwegian",         "Polish",
        "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak",     "Slovenian",         "Spanish",
        "Swedish",    "Thai",     "Turkish", "Ukrainian",     "Vietnamese", "ChineseSimplified", "ChineseTraditional",
        "Hindi",      "Unknown",
    };
    // A negative value becomes a huge index here, so the one comparison below catches both ends.
    auto index = static_cast<size_t>(language);
    return index < names.size() ? names[index] : names.back();
}

}  // namespace Engine
