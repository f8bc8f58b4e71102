/*
 * Runs the remote config against a scripted SDK: a test puts server values on the SDK, fetches
 * them through the config and reads the result back for a country set in the saved player record.
 * The fetched JSON text is a table keyed by country and then by platform, and each successful
 * fetch merges it into the table held so far. Reads and writes of that table go through one lock
 * with separate timeouts, which two tests hold themselves to force a timeout on the other side.
 * The last tests cover the stored group ids and the cache lifetime, which need no fetch.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <string>

#include "Engine/Prefs/Prefs.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageCommon.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/ChangeableConfig.h"
#include "SaveTestSupport.h"

namespace {

using namespace std::chrono_literals;
using DadodeZOZ::Tracking::ChangeableConfig;
using DadodeZOZ::Tracking::RuvudiAc25Config;

// The thresholds differ by entry, so a result shows which one served it: 0.9 and 0.5 come from US,
// 0.8 from OTHERS.
constexpr const char* Table = R"({
    "US": {"android": {"app_name": "tiles", "platform": "android", "country": "US", "thresholds": [0.9, 0.5]}},
    "OTHERS": {"android": {"platform": "android", "country": "OTHERS", "thresholds": [0.8]}}})";

// A remote config over an SDK of its own that answers at once on its worker
// thread, with the player record of a full launch for the country.
class TrackingChangeableConfigTest : public SaveTesting::SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        LaunchFull();
        sdk = std::make_unique<Vendors::AnalyticsFamily::FamilySdk>();
        sdk->Scripted().SetDelay(0ms);
        config = std::make_unique<ChangeableConfig>(*sdk);
    }
    // The SDK goes first, the opposite of what member destruction would do, so the receiver of the
    // worker thread's answers outlives their sender. The config's destructor must therefore not
    // use the SDK.
    void TearDown() override {
        sdk.reset();
        config.reset();
        SaveTest::TearDown();
    }
    // The closing get() rethrows whatever the fetch stored in its future, so a test that expects
    // an exception has to call FetchDataAsync itself.
    void Fetch() {
        std::shared_future<void> done = config->FetchDataAsync(true);
        ASSERT_TRUE(Fetched(done));
        done.get();
    }
    ::testing::AssertionResult Fetched(const std::shared_future<void>& done) {
        // The zero wait only polls, which leaves this thread free to run frames while the answer
        // is on its way.
        return frames.Until("the fetch", [&] { return done.wait_for(0s) == std::future_status::ready; });
    }
    // Writes to the record that LaunchFull installed. The config looks the country up at each
    // read, so no new fetch is needed after a change.
    void SetCountry(const std::string& country) {
        SaveTesting::InstalledStorage()->Get<DadodeZOZ::Save::StorageCommon>()->SetCountry(country);
    }

    std::unique_ptr<Vendors::AnalyticsFamily::FamilySdk> sdk;
    std::unique_ptr<ChangeableConfig> config;
};

TEST_F(TrackingChangeableConfigTest, FetchReadsTheActivatedValues) {
    sdk->SetServerValues(
        {{"group", "B"}, {"ruvudi_configs", Table}, {"marketing_purchase_probability_most_likely", "true"}});
    EXPECT_EQ(config->GetGroups(), "");
    Fetch();

    EXPECT_EQ(sdk->Log().Count("ActivateAsync"), 1u);
    EXPECT_EQ(config->GetGroups(), "B");
    EXPECT_TRUE(config->HasNewRemoteData());
    EXPECT_EQ(sdk->Log().Count("LogEvent"), 1u);
    EXPECT_EQ(sdk->Log().Calls("LogEvent")[0].Argument("name"), "prediction_payer");
    // The country is matched without regard to case: "us" finds the "US" entry.
    SetCountry("us");
    EXPECT_EQ(config->GetRuvudiAc25Config().thresholds, (std::vector<float>{0.9f, 0.5f}));
    EXPECT_EQ(config->GetRuvudiAc25Config().app_name, "tiles");
    // There is no entry for this country, so the OTHERS entry with 0.8 serves it.
    SetCountry("fr");
    EXPECT_EQ(config->GetRuvudiAc25Config().thresholds, std::vector<float>{0.8f});
    EXPECT_EQ(config->AddChangeableConfig("group", "fallback"), "B");
    EXPECT_EQ(config->AddChangeableConfig("absent", "fallback"), "fallback");
    EXPECT_EQ(config->AddChangeableConfig("group", ""), std::nullopt);
}

TEST_F(TrackingChangeableConfigTest, FailedFetchChangesNothing) {
    sdk->SetServerValues({{"group", "B"}, {"ruvudi_configs", Table}});
    // A failed fetch still completes its future normally; an exception would escape from Fetch()
    // and fail the test.
    sdk->Scripted().Queue("Fetch", Vendors::Outcome::Fail(1, "offline"));
    Fetch();
    EXPECT_EQ(config->GetGroups(), "");
    EXPECT_FALSE(config->HasNewRemoteData());
    EXPECT_EQ(config->GetRuvudiAc25Config(), RuvudiAc25Config::Default());
}

TEST_F(TrackingChangeableConfigTest, BadTableTextLeavesTheTableAsItWas) {
    sdk->SetServerValues({{"ruvudi_configs", Table}});
    Fetch();
    // The first entry is good, the second not: nothing of it is merged.
    sdk->SetServerValues(
        {{"ruvudi_configs", R"({"US": {"android": {"thresholds": [0.1]}}, "FR": {"android": {"thresholds": "x"}}})"}});
    // Unlike a failed fetch, a table that cannot be read comes out as an exception from the
    // future.
    std::shared_future<void> done = config->FetchDataAsync(true);
    ASSERT_TRUE(Fetched(done));
    EXPECT_ANY_THROW(done.get());
    // A merge made entry by entry would already have put 0.1 here before it met the bad text.
    SetCountry("US");
    EXPECT_EQ(config->GetRuvudiAc25Config().thresholds, (std::vector<float>{0.9f, 0.5f}));
}

TEST_F(TrackingChangeableConfigTest, MergeReplacesOnlyTheCountriesInTheText) {
    sdk->SetServerValues({{"ruvudi_configs", Table}});
    Fetch();
    // A country's entry is replaced whole, not merged by platform, so the new US entry with only
    // ios drops the old android one. OTHERS serves countries that are absent from the table, not a
    // country that lacks the platform, hence the default and not 0.8.
    sdk->SetServerValues({{"ruvudi_configs", R"({"US": {"ios": {"thresholds": [0.3]}}})"}});
    Fetch();
    SetCountry("US");
    EXPECT_EQ(config->GetRuvudiAc25Config(), RuvudiAc25Config::Default());  // US has no android entry now
    SetCountry("DE");
    EXPECT_EQ(config->GetRuvudiAc25Config().thresholds, std::vector<float>{0.8f});
}

TEST_F(TrackingChangeableConfigTest, ReadDuringAWriteTimesOutToTheDefault) {
    sdk->SetServerValues({{"ruvudi_configs", Table}});
    Fetch();
    SetCountry("US");
    config->SetLockTimeoutsForTests(10ms, ChangeableConfig::WriteLockTimeout);  // 100 ms in the shell
    std::unique_lock writer(config->TableLockForTests());
    // The read needs a thread of its own, because a thread must not lock a shared mutex it already
    // holds. The writer keeps the lock until after get(), so the read can end only by its 10 ms
    // timeout.
    auto read = std::async(std::launch::async, [this] { return config->GetRuvudiAc25Config(); });
    EXPECT_EQ(read.get(), RuvudiAc25Config::Default());
    EXPECT_EQ(RuvudiAc25Config::Default().thresholds, (std::vector<float>{0.97f, 0.64f, 0.46f, 0.35f, 0.26f}));
}

TEST_F(TrackingChangeableConfigTest, WriteDuringAReadTimesOutAndKeepsTheTable) {
    config->SetLockTimeoutsForTests(ChangeableConfig::ReadLockTimeout, 20ms);  // 1000 ms in the shell
    std::shared_lock reader(config->TableLockForTests());
    sdk->SetServerValues({{"ruvudi_configs", Table}});
    // The lock failure is logged and the fetch still completes without an exception; the new table
    // is simply not taken over.
    Fetch();
    // Released before the read below, which takes the same lock on this thread.
    reader.unlock();
    EXPECT_TRUE(Logged("ruvudi config lock failed"));
    EXPECT_EQ(config->GetRuvudiAc25Config(), RuvudiAc25Config::Default());
}

TEST_F(TrackingChangeableConfigTest, GroupIdsAreStoredAndGroupAllHoldsWholeIds) {
    // "a" is part of the text "ab" but not an id in the list, so a plain substring search would
    // wrongly leave it out.
    Engine::Prefs::SetString("groupAll", "ab");
    config->SetGroupId("a");
    EXPECT_EQ(Engine::Prefs::GetString("group"), "a");
    EXPECT_EQ(config->GetGroupsAll(), "ab,a");
    // Ids already in the list are not added again, while the current group still follows the
    // latest call.
    config->SetGroupId("ab");
    config->SetGroupId("a");
    EXPECT_EQ(config->GetGroupsAll(), "ab,a");
    EXPECT_EQ(config->GetGroups(), "a");
    config->SetGroupId("");
    EXPECT_FALSE(Engine::Prefs::HasKey("group"));
    EXPECT_EQ(config->GetGroups(), "");
}

// Either flag alone brings the expiration down to zero; the twelve hours apply only when both are
// off.
TEST(TrackingChangeableConfigCache, ExpirationByBuildAndRequest) {
    EXPECT_EQ(ChangeableConfig::CacheExpiration(true, false), 0s);
    EXPECT_EQ(ChangeableConfig::CacheExpiration(false, true), 0s);
    EXPECT_EQ(ChangeableConfig::CacheExpiration(false, false), std::chrono::hours{12});
}

}  // namespace
