// A failed load of a full-screen ad is tried again after a back-off of
// unscaled time that doubles up to 64 s and starts over after a success.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "AdTestSupport.h"
#include "Engine/Loop/Time.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Ad/AdRetryTimers.h"

namespace AdTesting {
namespace {

using Vendors::Outcome;

TEST(AdRetryBackoffTest, DoublesFromOneSecondUpToSixtyFour) {
    const float expected[] = {1, 2, 4, 8, 16, 32, 64, 64, 64};
    for (int attempt = 0; attempt < 9; ++attempt)
        EXPECT_EQ(DadodeZOZ::Ad::AdRetryTimers::BackoffSeconds(attempt), expected[attempt]) << attempt;
}

struct Format {
    const char* name;
    const char* loadOperation;
    std::function<void(Ad::MaxProvider&)> firstLoad;  // beyond the set-up's
};

const Format Formats[] = {
    {"interstitial", "LoadInterstitial", [](Ad::MaxProvider&) {}},
    {"rewarded", "LoadRewarded", [](Ad::MaxProvider&) {}},
    {"app-open", "LoadAppOpen", [](Ad::MaxProvider& p) { p.LoadAppOpenAd(); }},
};

using AdRetryTest = AdTest;

TEST_F(AdRetryTest, FailedLoadsOfEachFullScreenFormatRetryAfterTheCappedBackoffOnUnscaledTime) {
    Engine::Time::SetTimeScale(0);  // a paused game still retries
    for (const Format& f : Formats) sdk->Scripted().Set(f.loadOperation, Outcome::Fail(Mediation::NoFill, "no fill"));
    Start();
    for (const Format& f : Formats) f.firstLoad(*provider);
    Settle();

    for (const Format& f : Formats) ASSERT_EQ(Calls(f.loadOperation), 1u) << f.name;
    size_t loads = 1;
    for (float delay : {1.f, 2.f, 4.f, 8.f, 16.f, 32.f, 64.f, 64.f}) {
        SCOPED_TRACE(delay);
        Advance(delay - 0.05f);
        for (const Format& f : Formats) EXPECT_EQ(Calls(f.loadOperation), loads) << f.name << " too early";
        Advance(0.1f);
        ++loads;
        for (const Format& f : Formats) EXPECT_EQ(Calls(f.loadOperation), loads) << f.name;
    }
    EXPECT_EQ(tracking->Count("ad_inter_fail"), loads);
    EXPECT_EQ(tracking->Named("ad_inter_fail").at(0).Text("ad_fail_reasion"), "204: no fill");
    EXPECT_EQ(tracking->Named("ad_reward_fail").at(0).Text("ad_unit_id"), "g-rewarded");
    EXPECT_EQ(tracking->Count("ad_inter_request"), loads);  // each retry is a load request too

    // A success sets the next back-off to 1 s again.
    for (const Format& f : Formats) sdk->Scripted().Queue(f.loadOperation, Outcome::Answer());
    Advance(64.1f);
    ++loads;
    EXPECT_TRUE(provider->IsInterstitialReady() && provider->IsRewardVideoReady() && provider->IsAppOpenAdReady());
    for (const Format& f : Formats) sdk->Scripted().Queue(f.loadOperation, Outcome::Fail(Mediation::NoFill, "again"));
    // Spend each ad; the loads after them fail and retry after 1 s.
    provider->TryShowInterstitial("p", nullptr);
    provider->TryShowRewardVideo("p", nullptr);
    provider->TryShowAppOpenAd("p", nullptr);
    Settle();
    ++loads;
    for (const Format& f : Formats) ASSERT_EQ(Calls(f.loadOperation), loads) << f.name;
    Advance(0.95f);
    for (const Format& f : Formats) EXPECT_EQ(Calls(f.loadOperation), loads) << f.name << " too early";
    Advance(0.1f);
    for (const Format& f : Formats) EXPECT_EQ(Calls(f.loadOperation), loads + 1) << f.name;
    Engine::Time::SetTimeScale(1);
}

}  // namespace
}  // namespace AdTesting
