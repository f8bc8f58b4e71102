// What the ad provider reports: revenue (analytics events, then
// EventAdRevenue through the main-thread queue), clicks as app events, and
// the daily reward stages with their stored bits and the UTC day boundary.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "AdTestSupport.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/EventBus.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/SDKEvents.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/TimeDate.h"

namespace AdTesting {
namespace {

using Core::EventAdRevenue;
using Core::EventThirdPartyTracking;
using Vendors::Outcome;

// Listens on the event bus beside the analytics log of the base fixture, so a test can compare the
// order in which the two were reached.
class AdReportTest : public AdTest {
protected:
    void SetUp() override {
        AdTest::SetUp();
        revenueListener = Core::EventBus::Subscribe<EventAdRevenue>([this](const EventAdRevenue& e) {
            revenues.push_back(e);
            // Notes how many analytics events had been sent when this revenue event arrived. The
            // entry has the same index as the event in `revenues`.
            analyticsBeforeRevenue.push_back(tracking->sent.size());
        });
        stageListener = Core::EventBus::Subscribe<EventThirdPartyTracking>(
            [this](const EventThirdPartyTracking& e) { stages.push_back(e.EventType); });
    }
    void TearDown() override {
        // The clock override is shared by the whole process and would otherwise carry over into
        // later tests.
        Core::SDKUtil::TimeDate::SetNowForTests(nullptr);
        AdTest::TearDown();
    }
    // The device clock at `seconds` (Unix) from now on.
    static void HoldClock(std::int64_t seconds) {
        Now = seconds;
        // The lambda captures nothing and reads the static `Now`, so the clock stands still until
        // HoldClock is called again.
        Core::SDKUtil::TimeDate::SetNowForTests(
            [] { return std::chrono::system_clock::time_point(std::chrono::seconds(Now.load())); });
    }
    // One rewarded ad watched to its reward.
    void WatchRewarded() {
        // A failed assertion leaves only this helper, not the test that called it; the counts
        // checked there then come out too low.
        ASSERT_TRUE(provider->TryShowRewardVideo("p", nullptr));
        Settle();
    }

    static inline std::atomic<std::int64_t> Now{0};
    Core::EventBus::ListenerPtr revenueListener, stageListener;
    std::vector<EventAdRevenue> revenues;
    std::vector<size_t> analyticsBeforeRevenue;
    std::vector<std::string> stages;
};

struct RevenueCase {
    const char* format;
    std::function<bool(Ad::MaxProvider&)> show;
    const char* revenueEvent;  // "" for none
    const char* dmRevenueEvent;
    const char* unit;
    // Only the app-open show passes its placement to the SDK, so the other formats expect an empty
    // one although they are shown with "x".
    const char* placement;  // as the SDK reports it
};

TEST_F(AdReportTest, EachRevenueCallbackReportsItsAnalyticsEventsThenOneEventAdRevenue) {
    // Set before Start, because the network and revenue belong to the ads that are loaded during
    // set-up.
    sdk->SetFill("NetA", 0.0125);
    Start();
    provider->LoadAppOpenAd();
    Settle();
    const RevenueCase cases[] = {
        {"Interstitial", [](Ad::MaxProvider& p) { return p.TryShowInterstitial("x", nullptr); }, "rev_ad_inter",
         "dm_rev_ad_inter", "g-inter", ""},
        {"Rewarded", [](Ad::MaxProvider& p) { return p.TryShowRewardVideo("x", nullptr); }, "rev_ad_reward",
         "dm_rev_ad_reward", "g-rewarded", ""},
        {"Banner", [](Ad::MaxProvider& p) { return p.TryShowBanner("x"); }, "rev_ad_banner", "dm_rev_ad_banner",
         "g-banner", ""},
        {"AppOpen", [](Ad::MaxProvider& p) { return p.TryShowAppOpenAd("start", nullptr); }, "", "", "g-app-open",
         "start"},
    };
    for (const RevenueCase& c : cases) {
        SCOPED_TRACE(c.format);
        revenues.clear();
        analyticsBeforeRevenue.clear();
        // Emptied for each format together with the other two lists, so that the counts and
        // indexes compared at the end of the pass start from zero.
        tracking->sent.clear();
        ASSERT_TRUE(c.show(*provider));
        Settle();

        ASSERT_EQ(revenues.size(), 1u);
        const EventAdRevenue& e = revenues[0];
        EXPECT_DOUBLE_EQ(e.revenue, 0.0125);
        EXPECT_EQ(e.currency, "USD");
        EXPECT_EQ(e.countryCode, "US");
        EXPECT_EQ(e.networkName, "NetA");
        EXPECT_EQ(e.adUnitIdentifier, c.unit);
        EXPECT_EQ(e.placement, c.placement);
        EXPECT_EQ(e.adFormat, c.format);
        if (!*c.revenueEvent) {
            // rfind with position 0 matches only at the start of the name, so this checks that no
            // event beginning with "rev_" was sent for the app-open ad.
            for (const auto& sent : tracking->sent) EXPECT_NE(sent.name.rfind("rev_", 0), 0u) << sent.name;
            continue;
        }
        const auto revenue = tracking->Named(c.revenueEvent);
        ASSERT_EQ(revenue.size(), 1u);
        EXPECT_DOUBLE_EQ(revenue[0].Number("usd_price"), 0.0125);
        EXPECT_EQ(revenue[0].Text("ad_network"), "");
        EXPECT_EQ(revenue[0].Text("ad_unit_id"), "");
        ASSERT_EQ(tracking->Count(c.dmRevenueEvent), 1u);
        EXPECT_DOUBLE_EQ(tracking->Named(c.dmRevenueEvent)[0].Number("usd_price"), 0.0125);
        // Analytics first; the SDK event reaches its listeners at a later drain.
        size_t lastRevenueReport = 0;
        for (size_t i = 0; i < tracking->sent.size(); ++i)
            if (tracking->sent[i].name == c.dmRevenueEvent) lastRevenueReport = i;
        // A count is compared with an index here: if the last revenue report sits at index 3, at
        // least 4 events must have been sent when EventAdRevenue arrived.
        EXPECT_GT(analyticsBeforeRevenue[0], lastRevenueReport);
    }
}

// A missing country must not hold the report back: the event still arrives once, with the field
// empty.
TEST_F(AdReportTest, RevenueWithoutACountryInTheSdkConfigurationCarriesAnEmptyCountry) {
    sdk->SetCountryCode("");
    Start();
    ASSERT_TRUE(provider->TryShowBanner("p"));
    Settle();
    ASSERT_EQ(revenues.size(), 1u);
    EXPECT_EQ(revenues[0].countryCode, "");
}

TEST_F(AdReportTest, ClicksBecomeAppEventsWithTheirAdTypeOnlyWhileTheSocialSdkIsInitialised) {
    Start();
    provider->LoadAppOpenAd();
    Settle();
    // The social SDK has not been started at this point, so the click must not reach it.
    provider->LogAdEvent(Ad::AD_Type::Interstitial, Ad::AD_Event_Type::Click);
    EXPECT_EQ(social->Log().Count("LogAppEvent"), 0u);

    StartAppEvents();
    struct Case {
        Ad::AD_Type type;
        const char* name;  // "" for no app event
    } cases[] = {{Ad::AD_Type::Interstitial, "Interstitial"},
                 {Ad::AD_Type::RewardVideo, "Rewarded"},
                 {Ad::AD_Type::AppOpen, "AppOpen"},
                 {Ad::AD_Type::Banner, ""},
                 {Ad::AD_Type::Mrec, ""},
                 {Ad::AD_Type::CrossPromotion, ""}};
    // The app events logged since `before` of them were.
    auto since = [&](size_t before) {
        // The log only grows, so dropping the first `before` entries leaves those added by the
        // step under test.
        auto events = social->Log().Calls("LogAppEvent");
        events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(before));
        return events;
    };
    for (const Case& c : cases) {
        const size_t before = social->Log().Count("LogAppEvent");
        provider->LogAdEvent(c.type, Ad::AD_Event_Type::Click);
        const auto events = since(before);
        if (!*c.name) {
            EXPECT_TRUE(events.empty()) << static_cast<int>(c.type);
            continue;
        }
        ASSERT_EQ(events.size(), 1u) << c.name;
        EXPECT_EQ(events[0].Argument("eventName"), "AdClick");
        EXPECT_EQ(events[0].Argument("valueToSum"), "1");
        EXPECT_EQ(events[0].Argument("param.ad_type"), c.name);
    }

    // A click on the ad on screen goes the same way, with its analytics event.
    const size_t before = social->Log().Count("LogAppEvent");
    // The ad has to be on screen when the click comes, so its view is stretched to 60 s and Settle
    // returns during it.
    sdk->Scripted().Queue("View", Outcome::Answer().After(60s));
    ASSERT_TRUE(provider->TryShowInterstitial("p", nullptr));
    Settle();
    sdk->Click(Mediation::AdFormat::Interstitial);
    Settle();
    const auto click = tracking->Named("ad_inter_click");
    ASSERT_EQ(click.size(), 1u);
    EXPECT_EQ(click[0].Text("ad_network"), "StandInNetwork");
    EXPECT_EQ(click[0].Text("ad_unit_id"), "g-inter");
    const auto events = since(before);
    ASSERT_EQ(events.size(), 2u);  // the impression, the click
    EXPECT_EQ(events[1].Argument("eventName"), "AdClick");
}

TEST_F(AdReportTest, TheFifteenthRewardOfTheDayEmitsStageOneOnceAndSetsItsBit) {
    // This time is 28,800 s past midnight. The next midnight is 57,600 s, or 16 hours, later,
    // which gives the reset time 1,800,057,600 checked below.
    HoldClock(1'800'000'000);  // 08:00:00 UTC
    Start();
    StartAppEvents();
    // Stops one short of the threshold of 15 to show that nothing is emitted early.
    for (int i = 1; i <= 14; ++i) WatchRewarded();
    EXPECT_TRUE(stages.empty());
    EXPECT_EQ(Common()->AdRewardWatchedCount(), 14);

    WatchRewarded();
    EXPECT_EQ(stages, std::vector<std::string>{"RV_DIDREWARD_STAGE_1"});
    EXPECT_EQ(Common()->AdCountStageState(), 0x1);
    EXPECT_EQ(Common()->AdCountResetTime(), 1'800'057'600);  // the next midnight UTC
    size_t stageAppEvents = 0;
    for (const auto& call : social->Log().Calls("LogAppEvent")) {
        // Each watched ad also logs an impression as an app event, so the stage events have to be
        // picked out by name.
        if (call.Argument("eventName") != "RV_DIDREWARD_STAGE_1") continue;
        ++stageAppEvents;
        EXPECT_FALSE(call.HasArgument("valueToSum"));
    }
    EXPECT_EQ(stageAppEvents, 1u);

    // The sixteenth reward is still counted, but the stored bit keeps the stage from being emitted
    // again.
    WatchRewarded();
    EXPECT_EQ(stages.size(), 1u);
    EXPECT_EQ(Common()->AdRewardWatchedCount(), 16);
}

TEST_F(AdReportTest, LaterStagesFollowTheirThresholdsAndTheUtcMidnightStartsANewDay) {
    HoldClock(1'800'057'590);  // ten seconds before midnight UTC
    Start();                   // the social SDK stays uninitialised: the stages still reach the event bus
    DadodeZOZ::Save::StorageCommon& common = *Common();
    // The stored day is made to end at the coming midnight, so the counts set next belong to the
    // current day and are not reset by the first reward.
    common.SetAdCountResetTime(1'800'057'600);
    // Marks the first two stages as already reported. Each stage has its own hex digit, so stages
    // 3 and 4 add 0x100 and 0x1000 and the result is 0x1111.
    common.SetAdCountStageState(0x1 | 0x10);
    // One below the threshold: the next reward makes it 30 and emits stage 3. Setting 49 further
    // down does the same for stage 4 at 50.
    common.SetAdRewardWatchedCount(29);
    WatchRewarded();
    EXPECT_EQ(stages, std::vector<std::string>{"RV_DIDREWARD_STAGE_3"});
    common.SetAdRewardWatchedCount(49);
    WatchRewarded();
    EXPECT_EQ(stages.back(), "RV_DIDREWARD_STAGE_4");
    EXPECT_EQ(common.AdCountStageState(), 0x1111);
    EXPECT_EQ(social->Log().Count("LogAppEvent"), 0u);

    // The day ends only when the clock is past the reset time, not equal to it, so this reward
    // still counts for the old day and takes 50 to 51.
    HoldClock(1'800'057'600);  // midnight itself still ends the old day
    WatchRewarded();
    EXPECT_EQ(common.AdRewardWatchedCount(), 51);
    // One second later the count and the stage bits are cleared before the reward is added,
    // leaving 1 and 0. The reset time moves on by 86,400 s to 1,800,144,000.
    HoldClock(1'800'057'601);
    WatchRewarded();
    EXPECT_EQ(common.AdRewardWatchedCount(), 1);
    EXPECT_EQ(common.AdCountStageState(), 0);
    EXPECT_EQ(common.AdCountResetTime(), 1'800'144'000);
    EXPECT_EQ(stages.size(), 2u);
}

}  // namespace
}  // namespace AdTesting
