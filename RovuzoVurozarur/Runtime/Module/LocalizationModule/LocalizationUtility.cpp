/*
 * Translates between Language values, the names of the translation tables and the device's
 * language. Two separate name sets are in play: kNames spells out the values themselves by
 * position, while the maps hold just the registered table names. The maps are built once, on first
 * use, and are read-only afterwards. A device language can therefore resolve to a value that has
 * no table name, and converting that value to text then falls back to English.
 */
#include "RovuzoVurozarur/Runtime/Module/LocalizationModule/LocalizationUtility.h"

#include <array>
#include <map>
#include <utility>

#include "Engine/Device/SystemInfo.h"
#include "Engine/Device/SystemLanguage.h"

namespace RovuzoVurozarur::LocalizationUtility {
namespace {

// Indexed by the numeric value of Language, so the order must follow that enum: English is found
// at index 14. Entry 0 doubles as the answer for out-of-range values. A new language needs its
// entry at the matching position and a larger array size; an array size larger than the list would
// leave empty names at the end.
constexpr std::array<std::string_view, 51> kNames{"Unspecified",
                                                  "Afrikaans",
                                                  "Albanian",
                                                  "Arabic",
                                                  "Basque",
                                                  "Belarusian",
                                                  "Bulgarian",
                                                  "Catalan",
                                                  "ChineseSimplified",
                                                  "ChineseTraditional",
                                                  "Croatian",
                                                  "Czech",
                                                  "Danish",
                                                  "Dutch",
                                                  "English",
                                                  "Estonian",
                                                  "Faroese",
                                                  "Finnish",
                                                  "French",
                                                  "Georgian",
                                                  "German",
                                                  "Greek",
                                                  "Hebrew",
                                                  "Hungarian",
                                                  "Icelandic",
                                                  "Indonesian",
                                                  "Italian",
                                                  "Japanese",
                                                  "Korean",
                                                  "Latvian",
                                                  "Lithuanian",
                                                  "Macedonian",
                                                  "Malayalam",
                                                  "Norwegian",
                                                  "Persian",
                                                  "Polish",
                                                  "PortugueseBrazil",
                                                  "PortuguesePortugal",
                                                  "Romanian",
                                                  "Russian",
                                                  "SerboCroatian",
                                                  "SerbianCyrillic",
                                                  "SerbianLatin",
                                                  "Slovak",
                                                  "Slovenian",
                                                  "Spanish",
                                                  "Swedish",
                                                  "Thai",
                                                  "Turkish",
                                                  "Ukrainian",
                                                  "Vietnamese"};

struct Maps {
    std::map<Language, std::string> languageMap;
    // The transparent comparator lets find take a string_view directly, without building a
    // std::string for each lookup.
    std::map<std::string, Language, std::less<>> languageStrMap;

    // An empty name stands for the value's own name.
    void Register(Language language, std::string name) {
        if (name.empty()) name = std::string(LanguageName(language));
        // Copies the name, because the next line moves it away as the key of the reverse map;
        // swapping the two would store a moved-from string.
        languageMap[language] = name;
        languageStrMap[std::move(name)] = language;
    }

    Maps() {
        Register(Language::English, "");
        Register(Language::ChineseSimplified, "ChineseSimplified");
        Register(Language::Japanese, "Japanese");
        Register(Language::Korean, "Korean");
        Register(Language::Spanish, "Spanish");
        Register(Language::Russian, "Russian");
        Register(Language::French, "French");
        Register(Language::German, "German");
        // The one table name that differs from the value's own name. GetLanguage("Portuguese")
        // finds this value, whereas "PortuguesePortugal" is not a key and falls back to English.
        Register(Language::PortuguesePortugal, "Portuguese");
    }
};

const Maps& M() {
    // Initialization of a local static is guarded by the language, so concurrent first calls build
    // one table, and later reads need no lock.
    static const Maps& maps = *new Maps();  // leaked: ProcessState.h
    return maps;
}

}  // namespace

std::string_view LanguageName(Language language) {
    // A negative value would wrap to a huge index, so the single upper-bound test below covers
    // both ends of the range.
    const auto index = static_cast<std::size_t>(language);
    return index < kNames.size() ? kNames[index] : kNames[0];
}

Language GetLanguage(std::string_view language) {
    if (language.empty()) return Language::Unspecified;
    auto it = M().languageStrMap.find(language);
    // The match is exact and case-sensitive. "Italian" appears in kNames but is not registered, so
    // it gives English too.
    return it == M().languageStrMap.end() ? Language::English : it->second;
}

std::string GetLanguageStr(Language language) {
    auto it = M().languageMap.find(language);
    // Unspecified is not registered either, so it does not survive a round trip: it becomes
    // "English", which reads back as Language::English.
    return it == M().languageMap.end() ? "English" : it->second;
}

Language SystemLanguage() {
    const Engine::SystemLanguage system = Engine::SystemInfo::SystemLanguage();
    // Chinese and Portuguese are settled before the search because kNames holds only their
    // variants; the plain names would match nothing and end as Unspecified.
    if (system == Engine::SystemLanguage::Chinese) return Language::ChineseSimplified;
    if (system == Engine::SystemLanguage::Portuguese) return Language::PortuguesePortugal;
    const std::string_view name = Engine::SystemLanguageName(system);
    // Reverses LanguageName by using the matching position as the value: "Italian" matches at 26
    // and returns Language 26. Entry 0 is skipped since failing to match already gives
    // Unspecified.
    for (std::size_t i = 1; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<Language>(i);
    return Language::Unspecified;
}

}  // namespace RovuzoVurozarur::LocalizationUtility
