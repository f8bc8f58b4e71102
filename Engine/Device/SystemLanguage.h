#pragma once
// The language the device is set to, in the platform's fixed order. Game
// code maps it to language codes; the order is part of that contract.
#include <string_view>

namespace Engine {

enum class SystemLanguage {
    Afrikaans = 0,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English = 10,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian = 20,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian = 30,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified = 40,
    ChineseTraditional,
    Hindi,
    Unknown = 43,
};

constexpr int SystemLanguageCount = 44;

// The value's name as written in the enumeration ("ChineseSimplified");
// "Unknown" for a value outside it.
std::string_view SystemLanguageName(SystemLanguage language);

}  // namespace Engine
