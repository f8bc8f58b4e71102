/*
 * Works out the device's language code and country code. The language comes from a table indexed
 * by the engine's system language. The country comes from the first source that answers: the
 * Android locale, the platform's region name, a guess from the language, and at last "US". Each
 * source reports failure as an empty string, which sends GetCountryCode on to the next one.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/LocaleCodes.h"

#include <array>
#include <exception>
#include <string_view>

#include "Engine/Android/JavaClass.h"
#include "Engine/Android/JavaObject.h"
#include "Engine/App/Application.h"
#include "Engine/Console/Console.h"
#include "Engine/Device/SystemInfo.h"

namespace DadodeZOZ::Core::SDKUtil {

namespace {

using Engine::SystemLanguage;

// Codes of the system languages 0 to 41, in the platform's order.
constexpr std::array<std::string_view, 42> LanguageCodes = {
    "af",    "ar",    "eu", "be", "bg", "ca", "zh-CN", "cs", "da", "nl",  // 0-9
    "en",    "et",    "en", "fi", "fr", "de", "el",    "he", "hu", "is",  // 10-19
    "id",    "it",    "ja", "ko", "lv", "lt", "no",    "pl", "pt", "ro",  // 20-29
    "ru",    "en",    "sk", "sl", "es", "sv", "th",    "tr", "uk", "vi",  // 30-39
    "zh-CN", "zh-TW",                                                     // 40-41
};

// Changes ASCII letters only, so the result does not depend on the process locale; other bytes
// pass through unchanged.
std::string UpperInvariant(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

std::string AndroidLocaleCountry() {
    if (Engine::Application::Platform() != Engine::RuntimePlatform::Android) return "";
    try {
        Engine::Android::JavaObject locale =
            Engine::Android::JavaClass("java.util.Locale").CallStatic<Engine::Android::JavaObject>("getDefault");
        return locale.Call<std::string>("getCountry");
    } catch (const std::exception& e) {
        // A failed Java call is only logged: the empty answer lets GetCountryCode try the region
        // name.
        Engine::Console::Warning(std::string("[SDKUtil] Android native GetCountryCode failed: ") + e.what());
        return "";
    }
}

// One country stands for the whole language, so Portuguese gives "PT" on a Brazilian device too.
// Languages without a case, English among them, give an empty view.
std::string_view CountryOfLanguage(SystemLanguage language) {
    switch (language) {
        case SystemLanguage::Chinese:
        case SystemLanguage::ChineseSimplified: return "CN";
        case SystemLanguage::Dutch: return "NL";
        case SystemLanguage::French: return "FR";
        case SystemLanguage::German: return "DE";
        case SystemLanguage::Indonesian: return "ID";
        case SystemLanguage::Italian: return "IT";
        case SystemLanguage::Japanese: return "JP";
        case SystemLanguage::Korean: return "KR";
        case SystemLanguage::Portuguese: return "PT";
        case SystemLanguage::Russian: return "RU";
        case SystemLanguage::Spanish: return "ES";
        case SystemLanguage::Thai: return "TH";
        case SystemLanguage::Turkish: return "TR";
        case SystemLanguage::Vietnamese: return "VN";
        case SystemLanguage::ChineseTraditional: return "TW";
        default: return {};
    }
}

// The region part of a language code such as "zh-TW": its last part, when
// that has two letters.
std::string CountryOfLanguageCode(std::string_view code) {
    // "zh-TW" gives "TW"; "en" has no dash and gives an empty string.
    const size_t dash = code.rfind('-');
    if (dash == std::string_view::npos) return "";
    std::string_view last = code.substr(dash + 1);
    return last.size() == 2 ? UpperInvariant(std::string(last)) : "";
}

std::string InferenceCountryFromLanguage() {
    std::string_view country = CountryOfLanguage(Engine::SystemInfo::SystemLanguage());
    if (!country.empty()) return std::string(country);
    return CountryOfLanguageCode(GetLanguageCodeFromSystemLanguage());
}

}  // namespace

std::string GetLanguageCodeFromSystemLanguage() {
    const int index = static_cast<int>(Engine::SystemInfo::SystemLanguage());
    // The cast value is checked before it indexes the table, so a language outside 0 to 41 reads
    // as English.
    if (index < 0 || index >= static_cast<int>(LanguageCodes.size())) return "en";
    return std::string(LanguageCodes[index]);
}

std::string GetCountryCode() {
    if (std::string country = AndroidLocaleCountry(); !country.empty()) return UpperInvariant(std::move(country));
    if (std::string region = Engine::SystemInfo::RegionName(); !region.empty())
        return UpperInvariant(std::move(region));
    // Already in upper case, from the switch or from CountryOfLanguageCode. English gets past this
    // line: it has no country case and its code "en" has no region, so the answer is "US".
    if (std::string inferred = InferenceCountryFromLanguage(); !inferred.empty()) return inferred;
    return "US";
}

}  // namespace DadodeZOZ::Core::SDKUtil
