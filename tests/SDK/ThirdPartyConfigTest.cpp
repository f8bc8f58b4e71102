/*
 * Checks how enciphered third-party settings become records that callers look up by kind. The
 * tests encipher small JSON texts and either hand them straight to LoadFromEncryptedText or write
 * them as the built-in resource, which the default constructor and Load then read. The cipher
 * password, the resource root and the store flag are shared by the whole process, so the base
 * fixture resets them around a test. Enciphering resets the password too, which fixes the order of
 * calls: encipher first, then set the password that the load is to use.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "Engine/App/Application.h"
#include "Engine/Core/Exception.h"
#include "Engine/Core/File.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/Device.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/ThirdPartyConfigProvider.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/CryptographicException.h"
#include "ThirdPartyConfigTestResources.h"

using namespace DadodeZOZ::Core;
using DadodeZOZ::Save::AesGcmCipher;
using Engine::LogType;

namespace {

class ThirdPartyConfig : public ConfigurationResources {
protected:
    // Encipher ends by resetting the cipher, so the password has to be set after it and before the
    // load. The text goes straight to the provider; the resources folder plays no part.
    ThirdPartyConfigProvider FromPlain(const std::string& plainJson) {
        const std::string text = Encipher(plainJson);
        AesGcmCipher::SetPassword(Password);
        return ThirdPartyConfigProvider(ThirdPartyConfigProvider::LoadFromEncryptedText(text));
    }
    // The message of the exception that `load` throws; empty when none.
    template <class Load>
    static std::string FailureOf(Load&& load) {
        // Exceptions derived from std::exception become text. Anything else passes through and
        // fails the calling test.
        try {
            load();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(ThirdPartyConfig, EachPresentEntryBecomesItsRecord) {
    ThirdPartyConfigProvider provider = FromPlain(R"({"_configInfos": {
        "MAX": {"sdkKey": "max-key", "GoogleBannerUnit": "banner", "futureField": 1},
        "App": {"appConfig": "{\"AppId\": \"a\"}", "packageName": "com.example"},
        "Facebook": null,
        "Unknown": {"x": 1}}})");

    EXPECT_TRUE(provider.IsEnabled(ThirdParty::MAX));
    EXPECT_TRUE(provider.IsEnabled(ThirdParty::App));
    EXPECT_FALSE(provider.IsEnabled(ThirdParty::AppsFlyer));
    EXPECT_FALSE(provider.IsEnabled(ThirdParty::Facebook));
    EXPECT_EQ(provider.GetConfigInfo<AppsFlyerConfigInfo>(ThirdParty::AppsFlyer), nullptr);
    EXPECT_EQ(provider.GetConfigInfo<FacebookConfigInfo>(ThirdParty::Facebook), nullptr);
    // Four entries go in and two records come out: the null Facebook entry and the unrecognised
    // Unknown entry leave nothing in the map, not even an empty record.
    EXPECT_EQ(provider._configInfos.size(), 2u);

    std::shared_ptr<const MaxConfigInfo> max = provider.GetConfigInfo<MaxConfigInfo>(ThirdParty::MAX);
    ASSERT_NE(max, nullptr);
    EXPECT_EQ(max->sdkKey, "max-key");
    EXPECT_EQ(max->GoogleBannerUnit, "banner");
    // The MAX entry lacks GoogleAppOpenUnit and carries an extra futureField. The missing member
    // stays empty, and the extra one does not keep the record from being made.
    EXPECT_EQ(max->GoogleAppOpenUnit, "");
    std::shared_ptr<const AppConfigInfo> app = provider.GetConfigInfo<AppConfigInfo>(ThirdParty::App);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->packageName, "com.example");
    // Naming another kind's class gives nothing rather than a wrong record.
    EXPECT_EQ(provider.GetConfigInfo<MaxConfigInfo>(ThirdParty::App), nullptr);
}

// These names are spelled like the keys under _configInfos, so letter case counts: the Firebase
// record answers FireBase, with a capital B that its class name lacks, and the Max record answers
// MAX.
TEST(ThirdPartyConfigRecords, ConfigNameIsTheMemberNameOfTheKind) {
    struct Case {
        std::shared_ptr<IThirdPartyConfigInfo> record;
        const char* name;
    };
    for (const Case& c :
         {Case{std::make_shared<AppConfigInfo>(), "App"}, Case{std::make_shared<FacebookConfigInfo>(), "Facebook"},
          Case{std::make_shared<AdmobConfigInfo>(), "Admob"}, Case{std::make_shared<FirebaseConfigInfo>(), "FireBase"},
          Case{std::make_shared<ApsConfigInfo>(), "Aps"}, Case{std::make_shared<AdjustConfigInfo>(), "Adjust"},
          Case{std::make_shared<MaxConfigInfo>(), "MAX"}, Case{std::make_shared<AppsFlyerConfigInfo>(), "AppsFlyer"}}) {
        EXPECT_EQ(c.record->configName(), c.name);
    }
}

TEST_F(ThirdPartyConfig, AdjustLookupsReadOnlyTheVariantOfTheStore) {
    ThirdPartyConfigProvider provider = FromPlain(R"({"_configInfos": {"Adjust": {
        "appToken": "play", "appTokenAmazon": "amazon",
        "events": [{"key": "buy", "value": "play-buy"}, {"key": "buy", "value": "second"}],
        "eventsAmazon": [{"key": "Buy", "value": "amazon-Buy"}],
        "trackers": [{"key": "organic", "value": "play-organic"}]}}})");
    std::shared_ptr<const AdjustConfigInfo> adjust = provider.GetConfigInfo<AdjustConfigInfo>(ThirdParty::Adjust);
    ASSERT_NE(adjust, nullptr);

    EXPECT_EQ(adjust->GetAppToken(), "play");
    // Two events share the key buy, and the first in the list wins.
    EXPECT_EQ(adjust->GetValue("buy"), "play-buy");
    // Keys are compared with their case: Buy exists in eventsAmazon alone, so the lookup for the
    // default store finds nothing.
    EXPECT_EQ(adjust->GetValue("Buy"), "");
    EXPECT_EQ(adjust->GetTrackerToken("organic"), "play-organic");

    // The record made before the switch answers differently after it, so the store is consulted at
    // each lookup and not fixed at load time. The flag is global; the fixture's TearDown resets
    // it.
    SDKUtil::Device::SetIsAmazonAppStore(true);
    EXPECT_EQ(adjust->GetAppToken(), "amazon");
    EXPECT_EQ(adjust->GetValue("buy"), "");
    EXPECT_EQ(adjust->GetValue("Buy"), "amazon-Buy");
    // The entry has no Amazon trackers, and the lookup does not fall back to play-organic. A
    // fallback would report the other store's token.
    EXPECT_EQ(adjust->GetTrackerToken("organic"), "");
}

TEST_F(ThirdPartyConfig, TextsThatDoNotDecipherOrParseThrow) {
    struct Case {
        const char* what;
        std::string text;
        std::string password;
    };
    const std::string good = R"({"_configInfos": {}})";
    // The Encipher calls run while this list is built, before the first pass of the loop. Their
    // resets therefore cannot undo the password that the loop body sets for a case.
    for (const Case& c :
         {Case{"wrong password", Encipher(good, "ffffffffffffffff"), Password},
          Case{"not Base64", "not*base64!", Password}, Case{"not JSON", Encipher("{\"_configInfos\":"), Password},
          Case{"not an object", Encipher("[1]"), Password}, Case{"no password", Encipher(good), ""}}) {
        AesGcmCipher::SetPassword(c.password);
        EXPECT_THROW(ThirdPartyConfigProvider::LoadFromEncryptedText(c.text), Engine::Exception) << c.what;
    }
    const std::string otherPassword = Encipher(good, "ffffffffffffffff");
    AesGcmCipher::SetPassword(Password);
    // The loop above accepts any Engine::Exception. This load pins the narrower type for a wrong
    // password, which callers can tell apart from text that deciphers but does not parse.
    EXPECT_THROW(ThirdPartyConfigProvider::LoadFromEncryptedText(otherPassword),
                 DadodeZOZ::Save::AuthenticationTagMismatchException);
    EXPECT_TRUE(console.Contains("Tag mismatch.", LogType::Error));
}

TEST_F(ThirdPartyConfig, WithoutAConfigInfosObjectItLogsAndHasNoRecords) {
    for (const char* plain : {R"({"other": 1})", R"({"_configInfos": [1]})"}) {
        // Clearing the console for each text keeps the message logged for the first from
        // satisfying the check for the second.
        console.Clear();
        EXPECT_TRUE(FromPlain(plain)._configInfos.empty()) << plain;
        EXPECT_TRUE(console.Contains("Load ThirdParty Info Failed", LogType::Error)) << plain;
    }
    AesGcmCipher::SetPassword(Password);
    EXPECT_TRUE(ThirdPartyConfigProvider::LoadFromEncryptedText("").empty());
}

TEST_F(ThirdPartyConfig, ABrokenAppEntryFailsTheSameWayOnEveryLoad) {
    // The other entries come first and read well; the load still leaves nothing.
    WriteThirdPartyConfig(R"({"_configInfos": {"MAX": {"sdkKey": "k"}, "App": {"appConfig": 5}}})");

    const std::string first = FailureOf([] { ThirdPartyConfigProvider provider; });
    // The message has to name both the entry and its member, so that a reader can find the bad
    // value: here appConfig is the number 5 where a string is expected.
    EXPECT_NE(first.find("App"), std::string::npos) << first;
    EXPECT_NE(first.find("appConfig"), std::string::npos) << first;
    // A second attempt must fail with the same text. If the first failure left a half-filled or
    // empty result behind, this load would succeed and return an empty message.
    EXPECT_EQ(FailureOf([] { ThirdPartyConfigProvider provider; }), first);
    EXPECT_EQ(FailureOf([] { ThirdPartyConfigProvider::Load(); }), first);

    // Writing the file also sets the resource root again, so the next load sees the new text. With
    // appConfig as a string, both entries load, which shows that the earlier failures left no
    // lasting state.
    WriteThirdPartyConfig(R"({"_configInfos": {"MAX": {"sdkKey": "k"}, "App": {"appConfig": "{}"}}})");
    ThirdPartyConfigProvider provider;
    EXPECT_TRUE(provider.IsEnabled(ThirdParty::App));
    EXPECT_TRUE(provider.IsEnabled(ThirdParty::MAX));
}

TEST_F(ThirdPartyConfig, LoadReadsTheBuiltInTextUnderTheBuildPasswordWhateverTheAssetSays) {
    // The scratch folder holds no ThirdPartyConfig text yet, and a missing resource yields no
    // records instead of an exception.
    EXPECT_TRUE(ThirdPartyConfigProvider::Load().empty());

    WriteThirdPartyConfig(R"({"_configInfos": {"AppsFlyer": {"devKey": "dev", "appID": "id"}}})");
    ThirdPartyConfigProvider provider;  // no SDKConfiguration asset exists
    ASSERT_NE(provider.GetConfigInfo<AppsFlyerConfigInfo>(ThirdParty::AppsFlyer), nullptr);
    EXPECT_EQ(provider.GetConfigInfo<AppsFlyerConfigInfo>(ThirdParty::AppsFlyer)->devKey, "dev");

    // A password named in the asset is no setting: the text still reads under the build's.
    WriteAsset(R"({"aeskey": "ffffffffffffffff"})");
    // The one record is still the AppsFlyer entry written above, since WriteAsset changes a
    // different file.
    EXPECT_EQ(ThirdPartyConfigProvider::Load().size(), 1u);
    // The helper enciphers under the other password and then resets the cipher, so Load meets this
    // text with the build's password and the tag check fails.
    WriteThirdPartyConfig(R"({"_configInfos": {}})", "ffffffffffffffff");
    EXPECT_THROW(ThirdPartyConfigProvider::Load(), DadodeZOZ::Save::AuthenticationTagMismatchException);
}

TEST_F(ThirdPartyConfig, TheDevelopmentTextDeciphersToItsPlainSource) {
    const std::filesystem::path source(SHELL_SOURCE_DIR);
    // This test reads the source tree instead of the scratch folder. TearDown resets the
    // resources, so the root does not carry over to the next test.
    Engine::Resources::SetRoot(source / "app" / "Resources");
    ThirdPartyConfigProvider provider;

    const nlohmann::json plain = nlohmann::json::parse(
        Engine::File::ReadFile(source / "tools" / "thirdpartyconfig" / "ThirdPartyConfig.dev.json").value_or(""));
    const nlohmann::json deciphered = nlohmann::json::parse(
        AesGcmCipher::DecryptString(Engine::Resources::LoadText(ThirdPartyConfigProvider::ResourcePath)->Text()));
    EXPECT_EQ(deciphered, plain) << "regenerate app/Resources/ThirdPartyConfig.txt with tools/thirdpartyconfig";
    // Equal counts mean that each entry of the plain source became a record. A null or
    // unrecognised entry added there would make the source count larger and fail this line.
    EXPECT_EQ(provider._configInfos.size(), plain["_configInfos"].size());
    std::shared_ptr<const AppConfigInfo> app = provider.GetConfigInfo<AppConfigInfo>(ThirdParty::App);
    ASSERT_NE(app, nullptr);
    SDKConfiguration fromApp;
    // appConfig is a string that itself holds JSON, so it needs a second parse, done here by
    // SDKConfiguration, before AppId can be read.
    fromApp.LoadFromJson(app->appConfig);
    EXPECT_FALSE(fromApp.AppId.empty());
}

TEST_F(ThirdPartyConfig, DeleteRemovesOnlyThePlainCopyOfTheDataPath) {
    Engine::ApplicationInfo info;
    info.DataPath = root.string();
    // Delete finds its target through the application's data path, so that path is pointed at the
    // scratch folder before the call.
    Engine::Application::ResetForTests(info);
    // An ofstream does not create folders; without this step the first Write below would produce
    // no file.
    std::filesystem::create_directories(root / "Resources");
    Write("Resources/ThirdPartyConfig.txt", "plain copy");
    // Both files share a name and differ in folder alone, so a Delete that resolved the wrong
    // folder would remove this one.
    Write("ThirdPartyConfig.txt", "enciphered");

    ThirdPartyConfigProvider::Delete();
    EXPECT_FALSE(std::filesystem::exists(root / "Resources" / "ThirdPartyConfig.txt"));
    EXPECT_TRUE(std::filesystem::exists(root / "ThirdPartyConfig.txt"));
    ThirdPartyConfigProvider::Delete();  // nothing left to remove: nothing happens
    EXPECT_TRUE(console.Messages(LogType::Error).empty());
    // The base fixture does not reset the application info, so the test does it here; otherwise
    // later tests would see a data path inside this scratch folder.
    Engine::Application::ResetForTests();
}

}  // namespace
