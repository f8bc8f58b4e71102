// The mappings between the framework's languages, the tables' language
// names and the device's language.
#include <gtest/gtest.h>

#include "Engine/Device/DeviceProfile.h"
#include "RovuzoVurozarur/Runtime/Module/LocalizationModule/LocalizationUtility.h"

namespace {

using RovuzoVurozarur::Language;
namespace Utility = RovuzoVurozarur::LocalizationUtility;

// Checks both directions for each pair, then the one-way fallbacks that do not read back to the
// value they came from.
TEST(LocalizationUtility, NamesReadBackToTheirLanguages) {
    struct Case {
        Language language;
        const char* name;
    };
    // PortuguesePortugal is the pair whose table name differs from its enumerator: the tables call
    // it plain "Portuguese".
    for (const Case& c :
         {Case{Language::English, "English"}, Case{Language::ChineseSimplified, "ChineseSimplified"},
          Case{Language::Japanese, "Japanese"}, Case{Language::Korean, "Korean"}, Case{Language::Spanish, "Spanish"},
          Case{Language::Russian, "Russian"}, Case{Language::French, "French"}, Case{Language::German, "German"},
          Case{Language::PortuguesePortugal, "Portuguese"}}) {
        EXPECT_EQ(Utility::GetLanguageStr(c.language), c.name);
        EXPECT_EQ(Utility::GetLanguage(c.name), c.language) << c.name;
    }
    // Values without a name of their own, and texts no table uses.
    EXPECT_EQ(Utility::GetLanguageStr(Language::PortugueseBrazil), "English");
    EXPECT_EQ(Utility::GetLanguageStr(Language::Unspecified), "English");
    // The enumerator's own spelling is not a table name, so it falls back to English like any
    // unknown text.
    EXPECT_EQ(Utility::GetLanguage("PortuguesePortugal"), Language::English);
    EXPECT_EQ(Utility::GetLanguage("english"), Language::English);  // names are exact
    EXPECT_EQ(Utility::GetLanguage("Klingon"), Language::English);
    // Empty text is kept apart from unknown text: it means no language was given and yields
    // Unspecified, not English.
    EXPECT_EQ(Utility::GetLanguage(""), Language::Unspecified);
}

TEST(LocalizationUtility, TheDevicesLanguageMapsToTheValueOfItsName) {
    struct Case {
        Engine::SystemLanguage device;
        Language language;
    };
    // Plain Chinese counts as simplified, and plain Portuguese as the Portugal variant. Hindi and
    // Unknown give Unspecified, so the English fallback of the name lookups does not apply here.
    for (const Case& c : {Case{Engine::SystemLanguage::English, Language::English},
                          Case{Engine::SystemLanguage::Chinese, Language::ChineseSimplified},
                          Case{Engine::SystemLanguage::ChineseSimplified, Language::ChineseSimplified},
                          Case{Engine::SystemLanguage::ChineseTraditional, Language::ChineseTraditional},
                          Case{Engine::SystemLanguage::Portuguese, Language::PortuguesePortugal},
                          Case{Engine::SystemLanguage::Korean, Language::Korean},
                          Case{Engine::SystemLanguage::Afrikaans, Language::Afrikaans},
                          Case{Engine::SystemLanguage::Vietnamese, Language::Vietnamese},
                          Case{Engine::SystemLanguage::Hindi, Language::Unspecified},
                          Case{Engine::SystemLanguage::Unknown, Language::Unspecified}}) {
        // Changes only the language in the shared device profile. The mapping has to read the
        // profile on each call, or later cases would see the first language.
        Engine::DeviceProfile::Update([&](Engine::DeviceProfile& p) { p.locale.systemLanguage = c.device; });
        EXPECT_EQ(Utility::SystemLanguage(), c.language) << Engine::SystemLanguageName(c.device);
    }
    // The last case leaves the profile at Unknown, so it is reset for the tests that run
    // afterwards.
    Engine::DeviceProfile::ResetForTests();
}

}  // namespace
