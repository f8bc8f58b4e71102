/*
 * Checks how an SDKConfiguration picks its values by version, fills itself from JSON and is
 * loaded, cached and overlaid, and how GlobalSetting builds a host URL from it. The first tests
 * work on plain local records. The fixture tests write an asset or a third-party App entry first
 * and then call Instance(), which tries the asset, falls back to the App entry and keeps the
 * record it obtains. That record and the overlay are shared static state, so writes, password,
 * ClearCache and SetOverlay must come in the order each test gives.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "Engine/Core/Exception.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKConfiguration.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/GlobalSetting.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/CryptographicException.h"
#include "ThirdPartyConfigTestResources.h"

using namespace DadodeZOZ::Core;
using DadodeZOZ::Save::AesGcmCipher;
using Engine::LogType;

namespace {

// Every paired field set, release values ending in "-r", beta in "-b".
SDKConfiguration Paired(VersionStatus version) {
    SDKConfiguration c;
    c.version = version;
    c.Server_Secret_Release = "secret-r", c.Server_Secret_Beta = "secret-b";
    c.Passport_Server_URL_Release = "passport-r", c.Passport_Server_URL_Beta = "passport-b";
    c.API_Server_URL_Release = "api-r", c.API_Server_URL_Beta = "api-b";
    c.Config_Server_URL_Release = "config-r", c.Config_Server_URL_Beta = "config-b";
    c.Report_Server_URL_Release = "report-r", c.Report_Server_URL_Beta = "report-b";
    c.Res_Server_URL_Release = "res-r", c.Res_Server_URL_Beta = "res-b";
    c.DownloadAsset_CDN_URL_Release = "cdn-r", c.DownloadAsset_CDN_URL_Beta = "cdn-b";
    return c;
}

// Joins seven accessors in the same order as the expected strings of the test below, so one
// comparison covers them all. A new release/beta pair has to be added here, in Paired and in both
// expected strings.
std::string Variants(const SDKConfiguration& c) {
    return c.ServerSecret() + " " + c.PassportServerURL() + " " + c.APIServerURL() + " " + c.ConfigServerURL() + " " +
           c.ReportServerURL() + " " + c.ResServerURL() + " " + c.DownloadAssetCdnURL();
}

TEST(SDKConfigurationVariants, OnlyReleaseSelectsTheReleaseFields) {
    const std::string release = "secret-r passport-r api-r config-r report-r res-r cdn-r";
    const std::string beta = "secret-b passport-b api-b config-b report-b res-b cdn-b";
    struct Case {
        VersionStatus version;
        // A reference is enough because both strings are locals that outlive the loop.
        const std::string& expected;
    };
    // The cast value 7 is none of the three named versions used here, and it must still give the
    // beta side. The rule is therefore "RELEASE or beta", not a lookup per version.
    for (const Case& c : {Case{VersionStatus::RELEASE, release}, Case{VersionStatus::DEBUG, beta},
                          Case{VersionStatus::LOCAL, beta}, Case{static_cast<VersionStatus>(7), beta}}) {
        EXPECT_EQ(Variants(Paired(c.version)), c.expected) << static_cast<int>(c.version);
    }
}

TEST(SDKConfigurationVariants, VersionIsReadOnEveryAccess) {
    SDKConfiguration c = Paired(VersionStatus::DEBUG);
    EXPECT_EQ(c.APIServerURL(), "api-b");
    // Changing the field on an existing object must switch the result at once, so an accessor may
    // not remember a choice made earlier.
    c.version = VersionStatus::RELEASE;
    EXPECT_EQ(c.APIServerURL(), "api-r");
}

TEST(SDKConfigurationVariants, AnEmptyCdnFallsBackToTheResourceServer) {
    SDKConfiguration c = Paired(VersionStatus::RELEASE);
    // Only the release CDN is cleared, while the beta one still holds "cdn-b". The expected
    // "res-r" shows that the fallback stays on the same side rather than borrowing the other
    // version's CDN.
    c.DownloadAsset_CDN_URL_Release = "";
    EXPECT_EQ(c.DownloadAssetCdnURL(), "res-r");
    c.version = VersionStatus::DEBUG;
    c.DownloadAsset_CDN_URL_Beta = "";
    EXPECT_EQ(c.DownloadAssetCdnURL(), "res-b");
}

TEST(SDKConfigurationJson, SetsTheNamedFieldsAndKeepsTheOthers) {
    SDKConfiguration c;
    c.AppId = "kept";
    // Numeric 0 becomes RELEASE, and names the record does not take from JSON are passed over
    // without an error. AppId and kUserPermissionBasicInfo are not named, so they keep the earlier
    // assignment and the default.
    c.LoadFromJson(R"({"version": 0, "API_Server_URL_Release": "https://api/", "kUserPermissionFriendList": false,
                       "unknownField": 1, "AndroidKeyStorePass": "ignored"})");
    EXPECT_EQ(c.version, VersionStatus::RELEASE);
    EXPECT_EQ(c.APIServerURL(), "https://api/");
    EXPECT_FALSE(c.kUserPermissionFriendList);
    EXPECT_TRUE(c.kUserPermissionBasicInfo);
    EXPECT_EQ(c.AppId, "kept");
}

TEST(SDKConfigurationJson, ABadTextChangesNothing) {
    // The first text is the telling one: its AppId is valid and only its version has the wrong
    // type. AppId must still be "old" afterwards, so a load applies all of its fields or none.
    for (const char* json : {R"({"AppId": "new", "version": "RELEASE"})", R"({"AppId": "new",)", "[1, 2]", ""}) {
        SDKConfiguration c;
        c.AppId = "old";
        EXPECT_THROW(c.LoadFromJson(json), Engine::FormatException) << json;
        EXPECT_EQ(c.AppId, "old") << json;
        EXPECT_EQ(c.version, VersionStatus::DEBUG) << json;
    }
}

using SDKConfigurationInstance = ConfigurationResources;

TEST_F(SDKConfigurationInstance, LoadsTheAssetOnceAndLeavesTheCipherItsBuildPassword) {
    // Enciphered under the same key the asset carries as aeskey. If loading handed that key to the
    // cipher, the decryption below would succeed instead of throwing.
    const std::string enciphered = Encipher("hello", "fedcba9876543210");
    WriteAsset(R"({"version": 1, "AppId": "app-1", "Res_Server_URL_Beta": "http://res/",
                   "aeskey": "fedcba9876543210"})");

    std::shared_ptr<SDKConfiguration> first = SDKConfiguration::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->AppId, "app-1");
    EXPECT_THROW(AesGcmCipher::DecryptString(enciphered), DadodeZOZ::Save::AuthenticationTagMismatchException);
    EXPECT_EQ(AesGcmCipher::DecryptString(Encipher("hello")), "hello");

    // Marks the cached record with a value the asset does not have, so later calls reveal whether
    // they return this object or a fresh load.
    first->version = VersionStatus::RELEASE;
    EXPECT_EQ(SDKConfiguration::Instance(), first);
    EXPECT_EQ(SDKConfiguration::Instance()->version, VersionStatus::RELEASE);

    // The local pointer first keeps the old record alive, so the new one cannot reuse its address
    // and the inequality below is reliable. The version returns to DEBUG because the asset is read
    // again.
    SDKConfiguration::ClearCache();
    std::shared_ptr<SDKConfiguration> reloaded = SDKConfiguration::Instance();
    EXPECT_NE(reloaded, first);
    EXPECT_EQ(reloaded->version, VersionStatus::DEBUG);
    EXPECT_FALSE(console.Contains("loading SDKConfiguration from ThirdParty.txt"));
}

TEST_F(SDKConfigurationInstance, WithoutTheAssetTheAppEntryFillsANewRecord) {
    // The appConfig value is itself JSON held in a string, hence the escaped quotes: the outer
    // text is parsed first, then the inner one.
    WriteThirdPartyConfig(R"({"_configInfos": {"App": {"appConfig": "{\"AppId\": \"from-app-entry\"}"}}})");
    AesGcmCipher::SetPassword(Password);

    std::shared_ptr<SDKConfiguration> c = SDKConfiguration::Instance();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->AppId, "from-app-entry");
    EXPECT_EQ(c->Server_Secret_Beta, "");
    EXPECT_EQ(c->version, VersionStatus::DEBUG);
    EXPECT_TRUE(c->kUserPermissionBasicInfo);
    EXPECT_TRUE(console.Contains("loading SDKConfiguration from ThirdParty.txt", LogType::Log));
}

TEST_F(SDKConfigurationInstance, ABrokenAssetIsReportedAndTheAppEntryIsUsed) {
    // AppId is a number where a string is expected, so the asset exists but fails to load.
    WriteAsset(R"({"AppId": 5})");
    WriteThirdPartyConfig(R"({"_configInfos": {"App": {"appConfig": "{\"AppId\": \"fallback\"}"}}})");
    AesGcmCipher::SetPassword(Password);

    ASSERT_NE(SDKConfiguration::Instance(), nullptr);
    EXPECT_EQ(SDKConfiguration::Instance()->AppId, "fallback");
    const auto errors = console.Messages(LogType::Error);
    // Instance() has run twice by now, yet one error is logged: the fallback record was cached and
    // the broken asset was not tried again.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with("SDKConfiguration Load Error: ")) << errors[0];
    EXPECT_NE(errors[0].find("AppId"), std::string::npos) << errors[0];
}

TEST_F(SDKConfigurationInstance, WithNeitherSourceItIsNullAndTheNextCallTriesAgain) {
    // A null result is not cached, which lets the asset written next be picked up without
    // ClearCache.
    EXPECT_EQ(SDKConfiguration::Instance(), nullptr);
    WriteAsset(R"({"AppId": "late"})");
    ASSERT_NE(SDKConfiguration::Instance(), nullptr);
    EXPECT_EQ(SDKConfiguration::Instance()->AppId, "late");
}

TEST_F(SDKConfigurationInstance, AnAppEntryThatDoesNotParseFailsTheSameWayEveryTimeAndCachesNothing) {
    // AppId is good and version is not, so a record stored before parsing finished would be
    // returned by the second call instead of an exception.
    WriteThirdPartyConfig(R"({"_configInfos": {"App": {"appConfig": "{\"AppId\": \"half\", \"version\": \"x\"}"}}})");
    AesGcmCipher::SetPassword(Password);

    std::string firstMessage;
    try {
        SDKConfiguration::Instance();
        FAIL() << "a broken App entry must throw";
    } catch (const Engine::FormatException& e) {
        firstMessage = e.what();
    }
    try {
        SDKConfiguration::Instance();
        FAIL() << "the second read must throw too: nothing half-filled may be cached";
    } catch (const Engine::FormatException& e) {
        EXPECT_EQ(e.what(), firstMessage);
    }

    // A corrected entry is enough to recover; the two failures leave nothing that needs clearing.
    WriteThirdPartyConfig(R"({"_configInfos": {"App": {"appConfig": "{\"AppId\": \"whole\"}"}}})");
    AesGcmCipher::SetPassword(Password);
    ASSERT_NE(SDKConfiguration::Instance(), nullptr);
    EXPECT_EQ(SDKConfiguration::Instance()->AppId, "whole");
}

// The hosts a run talks to come from its settings overlay (tileshell
// --settings): the shipped asset names none, not even a placeholder.
TEST_F(SDKConfigurationInstance, TheDevelopmentAssetLeavesTheHostsToTheOverlayAndHasAHexPassword) {
    Engine::Resources::SetRoot(std::filesystem::path(SHELL_SOURCE_DIR) / "app" / "Resources");
    std::shared_ptr<SDKConfiguration> c = SDKConfiguration::Instance();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(std::regex_match(Password, std::regex("[0-9a-f]{16}"))) << Password;
    EXPECT_EQ(c->_AesKey.size(), 16u);
    for (VersionStatus version : {VersionStatus::RELEASE, VersionStatus::DEBUG}) {
        // Writes to the cached record itself, so the two passes read the release and then the beta
        // fields of one load.
        c->version = version;
        for (const std::string& url : {c->PassportServerURL(), c->APIServerURL(), c->ConfigServerURL(),
                                       c->ReportServerURL(), c->ResServerURL()}) {
            EXPECT_EQ(url, "");
        }
        EXPECT_FALSE(c->ServerSecret().empty());
    }
}

using GlobalSettingTest = ConfigurationResources;

TEST_F(GlobalSettingTest, TheHostUrlJoinsTheResourceServerTheFolderAndBothVersions) {
    WriteAsset(R"({"version": 0, "Res_Server_URL_Release": "https://cdn.example/", "Res_Server_URL_Beta": "x/"})");
    EXPECT_EQ(GlobalSetting::RootVersion(), "rv13");
    EXPECT_EQ(GlobalSetting::ResourceVersion(), "v13");
    EXPECT_EQ(GlobalSetting::DefaultPackageName(), "Mirrowen");
    EXPECT_EQ(GlobalSetting::GalleryVideoPackageName(), "MirrowenGalleryVideo");
    EXPECT_EQ(GlobalSetting::GetHostResUrl(), "https://cdn.example/android/rv13/v13");

    // Replaces the last segment only; the root version stays "rv13".
    GlobalSetting::SetResourceVersion("v42");
    EXPECT_EQ(GlobalSetting::GetHostResUrl(), "https://cdn.example/android/rv13/v42");
}

TEST_F(GlobalSettingTest, WithoutAnyConfigurationTheHostUrlIsAClearError) {
    // With no source Instance() gives null, and the URL builder must turn that into an exception
    // rather than return a partial address.
    EXPECT_THROW(GlobalSetting::GetHostResUrl(), Engine::NullReferenceException);
}

}  // namespace

namespace {

// The overlay outlives ClearCache, so it is reset after each test, before the base teardown;
// otherwise it would alter the records of later tests.
class SDKConfigurationOverlay : public ConfigurationResources {
protected:
    void TearDown() override {
        SDKConfiguration::SetOverlay("");
        ConfigurationResources::TearDown();
    }
};

TEST_F(SDKConfigurationOverlay, OverridesTheNamedFieldsOfEveryRecordLoaded) {
    WriteAsset(R"({"AppId": "app-1", "Res_Server_URL_Beta": "", "Passport_Server_URL_Beta": ""})");
    // Loads a record before any overlay exists, so the next check proves that SetOverlay also
    // takes effect when one is already cached.
    ASSERT_NE(SDKConfiguration::Instance(), nullptr);

    SDKConfiguration::SetOverlay(R"({"Res_Server_URL_Beta": "http://127.0.0.1:8123/content/"})");
    std::shared_ptr<SDKConfiguration> c = SDKConfiguration::Instance();
    EXPECT_EQ(c->ResServerURL(), "http://127.0.0.1:8123/content/");
    EXPECT_EQ(c->AppId, "app-1") << "fields the overlay does not name keep the asset's values";

    // The overlay is applied again to the newly loaded record, and resetting it brings back the
    // asset's own value.
    SDKConfiguration::ClearCache();
    EXPECT_EQ(SDKConfiguration::Instance()->ResServerURL(), "http://127.0.0.1:8123/content/");
    SDKConfiguration::SetOverlay("");
    EXPECT_EQ(SDKConfiguration::Instance()->ResServerURL(), "");
}

TEST_F(SDKConfigurationOverlay, ABadOverlayIsRefusedAndTheOneBeforeStays) {
    WriteAsset(R"({"AppId": "app-1"})");
    SDKConfiguration::SetOverlay(R"({"AppId": "overlaid"})");
    // Covers a non-object, a wrongly typed field and malformed text. Each is rejected when it is
    // set, not at the next load, and "overlaid" from the earlier overlay survives all three.
    for (const char* bad : {"[1, 2]", R"({"AppId": 5})", "{not json"})
        EXPECT_THROW(SDKConfiguration::SetOverlay(bad), Engine::FormatException) << bad;
    EXPECT_EQ(SDKConfiguration::Instance()->AppId, "overlaid");
}

}  // namespace
