/*
 * Checks how a language code and a country code are derived from the emulated device. The language
 * code depends on the system language alone, while the country code comes from a chain of sources
 * in which the first usable answer wins. Tests write the engine's device profile, the Android
 * profile and the application info, then ask SDKUtil. All three are shared by the whole process,
 * so the fixture puts them back after each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "Engine/Android/AndroidDevice.h"
#include "Engine/App/Application.h"
#include "Engine/Console/Console.h"
#include "Engine/Device/DeviceProfile.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/LocaleCodes.h"

using namespace DadodeZOZ::Core;
using Engine::SystemLanguage;

namespace {

// The console echo is off while a test runs and comes back last in TearDown, after the profiles
// are reset.
class LocaleCodes : public ::testing::Test {
protected:
    void SetUp() override { Engine::Console::SetEcho(false); }
    void TearDown() override {
        Engine::DeviceProfile::ResetForTests();
        Engine::Android::AndroidDevice::Reset();
        Engine::Application::ResetForTests();
        Engine::Console::SetEcho(true);
    }
    static void Use(SystemLanguage language, const std::string& culture = "en-US") {
        Engine::DeviceProfile::Update([&](Engine::DeviceProfile& profile) {
            profile.locale.systemLanguage = language;
            profile.locale.culture = culture;
        });
    }
    // Works on a copy of the current Android profile, so everything but the country stays as it
    // was.
    static void UseAndroidCountry(const std::string& country) {
        Engine::Android::DeviceProfile profile = Engine::Android::AndroidDevice::Profile();
        profile.LocaleCountry = country;
        Engine::Android::AndroidDevice::SetProfile(profile);
    }
};

TEST_F(LocaleCodes, EverySystemLanguageHasItsCode) {
    // Indexed by the numeric value of SystemLanguage, so the order has to follow the enum. Too few
    // entries would still compile and leave null pointers at the end, so a new language needs its
    // row here. Languages without a code of their own, such as Faroese and Hindi, answer "en".
    const char* expected[Engine::SystemLanguageCount] = {
        "af",    "ar",    "eu", "be", "bg", "ca", "zh-CN", "cs", "da", "nl",  // Afrikaans .. Dutch
        "en",    "et",    "en", "fi", "fr", "de", "el",    "he", "hu", "is",  // English .. Icelandic
        "id",    "it",    "ja", "ko", "lv", "lt", "no",    "pl", "pt", "ro",  // Indonesian .. Romanian
        "ru",    "en",    "sk", "sl", "es", "sv", "th",    "tr", "uk", "vi",  // Russian .. Vietnamese
        "zh-CN", "zh-TW", "en", "en",                                         // simplified, traditional, Hindi, unknown
    };
    for (int language = 0; language < Engine::SystemLanguageCount; ++language) {
        Use(static_cast<SystemLanguage>(language));
        EXPECT_EQ(SDKUtil::GetLanguageCodeFromSystemLanguage(), expected[language])
            << Engine::SystemLanguageName(static_cast<SystemLanguage>(language));
    }
}

TEST_F(LocaleCodes, TheCountryIsTheFirstAnswerOfLocaleRegionLanguageAndUS) {
    struct Case {
        const char* androidCountry;
        const char* culture;
        SystemLanguage language;
        const char* expected;
    };
    // Each row leaves the earlier sources empty so that the next one has to answer. "fr-ca" gives
    // CA although the language is English, which shows that the region of the culture comes before
    // the language. "ja" has no region part, so Japanese decides and gives JP.
    for (const Case& c : {
             Case{"gb", "fr-FR", SystemLanguage::French, "GB"},       // the Android locale, upper-cased
             Case{"", "fr-ca", SystemLanguage::English, "CA"},        // the region of the culture
             Case{"", "", SystemLanguage::ChineseTraditional, "TW"},  // from the language
             Case{"", "ja", SystemLanguage::Japanese, "JP"},          // a culture without a region
             Case{"", "", SystemLanguage::ChineseSimplified, "CN"},
             Case{"", "", SystemLanguage::Faroese, "US"},  // no rule for Faroese
             Case{"", "", SystemLanguage::English, "US"},
         }) {
        UseAndroidCountry(c.androidCountry);
        Use(c.language, c.culture);
        EXPECT_EQ(SDKUtil::GetCountryCode(), c.expected) << c.androidCountry << " / " << c.culture;
    }
}

TEST_F(LocaleCodes, AFailingAndroidQueryIsAWarningAndTheChainGoesOn) {
    Engine::Console::Capture console;
    // The Java call fails before any country is read. AT can then only come from the region of
    // "de-AT", so the exception was caught and the next source was asked.
    Engine::Android::AndroidDevice::ThrowOn("java.util.Locale.getDefault",
                                            Engine::Android::JavaException("java.lang.RuntimeException", "boom"));
    Use(SystemLanguage::German, "de-AT");
    EXPECT_EQ(SDKUtil::GetCountryCode(), "AT");
    EXPECT_TRUE(console.Contains("[SDKUtil] Android native GetCountryCode failed: java.lang.RuntimeException: boom",
                                 Engine::LogType::Warning));
}

TEST_F(LocaleCodes, OffAndroidTheLocaleIsNotAsked) {
    Engine::ApplicationInfo info;
    info.Platform = Engine::RuntimePlatform::LinuxPlayer;
    // The platform is set before the query, because it decides whether the Android locale takes
    // part. GB is present on the emulated device and must still be passed over for the FR of
    // "fr-FR".
    Engine::Application::ResetForTests(info);
    UseAndroidCountry("GB");
    Use(SystemLanguage::French, "fr-FR");
    EXPECT_EQ(SDKUtil::GetCountryCode(), "FR");
}

}  // namespace
