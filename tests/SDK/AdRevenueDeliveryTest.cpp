// Ad revenue end to end: the mediation SDK's revenue callbacks, on its own
// thread, through the ad provider and the real tracking service, to the
// development host's event inbox and to the attribution SDK.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Ad/MaxProvider.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/ThirdPartyConfigProvider.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/AppsFlyerAPI.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/TrackingImpl.h"
#include "TrackingTestSupport.h"
#include "Vendors/AdMediation/MediationSdk.h"
#include "Vendors/Attribution/AttributionSdk.h"
#include "Vendors/SocialLogin/SocialSdk.h"

namespace TrackingTesting {
namespace {

using namespace std::chrono_literals;

// Puts the real provider and tracking service between the scripted SDKs and the development
// backend. A revenue callback has two ways out, the hand-off to attribution and the queued
// analytics event, and the fixture lets a test read both ends: the attribution SDK's call log and
// the backend's inbox.
class AdRevenueDeliveryTest : public TrackingTest {
protected:
    void SetUp() override {
        TrackingTest::SetUp();
        StartBackend();
        auto& registry = Core::Singleton<Core::SDK>::Instance();
        service = std::make_shared<DadodeZOZ::Tracking::TrackingImpl>();
        service->Initialize();
        registry.InstallDependency(service);
        attribution->Scripted().SetDelay(0ms);
        Core::AppsFlyerConfigInfo appsFlyer;
        appsFlyer.devKey = "dev-key";
        appsFlyer.appID = "app-id";
        registry.InstallDependency(std::make_shared<DadodeZOZ::Tracking::AppsFlyerAPI>(appsFlyer, *attribution));

        Core::MaxConfigInfo max;
        max.GoogleBannerUnit = "g-banner";
        max.GoogleInterstitialUnit = "g-inter";
        max.GoogleAppOpenUnit = "g-app-open";
        max.GoogleRewardVideoUnit = "g-rewarded";
        Core::ThirdPartyConfigProvider::ConfigInfos infos;
        infos.emplace("MAX", std::make_shared<Core::MaxConfigInfo>(max));
        registry.InstallDependency(std::make_shared<Core::ThirdPartyConfigProvider>(std::move(infos)));
        ads->Scripted().SetDelay(0ms);
        // The network name and revenue given here must come out unchanged at the far end, where
        // the checks expect "NetA" and 0.02.
        ads->SetFill("NetA", 0.02);
        provider = std::make_shared<DadodeZOZ::Ad::MaxProvider>(*ads, *social);
        provider->Init();
        provider->LoadAppOpenAd();
        Settle();
    }
    // The mediation and social SDKs go first, so that their worker threads have ended before the
    // provider that receives their answers is released.
    void TearDown() override {
        ads.reset();
        social.reset();
        provider.reset();
        service.reset();
        TrackingTest::TearDown();
        attribution.reset();  // after the registry, whose adapter uses it
    }
    // Returns void because ASSERT_TRUE leaves the function it stands in; a failure is recorded
    // here, but the caller runs on.
    void Settle() { ASSERT_TRUE(frames.Settle()); }
    // Fetches the inbox anew on each call, so it can serve as the condition of a wait. A match
    // adds true as 1, and a name that has not arrived gives 0.
    size_t InboxCount(const std::string& name) {
        const nlohmann::json inbox = Inbox();
        size_t count = 0;
        for (const auto& event : inbox["events"]) count += event["eventName"] == name;
        return count;
    }

    std::unique_ptr<Vendors::AdMediation::MediationSdk> ads = std::make_unique<Vendors::AdMediation::MediationSdk>();
    std::unique_ptr<Vendors::SocialLogin::SocialSdk> social = std::make_unique<Vendors::SocialLogin::SocialSdk>();
    std::unique_ptr<Vendors::Attribution::AttributionSdk> attribution =
        std::make_unique<Vendors::Attribution::AttributionSdk>();
    std::shared_ptr<DadodeZOZ::Tracking::TrackingImpl> service;
    std::shared_ptr<DadodeZOZ::Ad::MaxProvider> provider;
};

TEST_F(AdRevenueDeliveryTest, EachRevenueCallbackGivesOneInboxRevenueEventAndOneAttributionHandOff) {
    // Settling after each show handles one format's revenue callback before the next show begins.
    // That fixes the order of the hand-offs, which are compared by index below.
    ASSERT_TRUE(provider->TryShowInterstitial("p", nullptr));
    Settle();
    ASSERT_TRUE(provider->TryShowRewardVideo("p", nullptr));
    Settle();
    ASSERT_TRUE(provider->TryShowBanner("p"));
    Settle();
    ASSERT_TRUE(provider->TryShowAppOpenAd("start", nullptr));
    Settle();

    // The hand-offs are made at the drain after each callback.
    const auto handOffs = attribution->Log().Calls("LogAdRevenue");
    ASSERT_EQ(handOffs.size(), 4u);  // the app-open revenue too
    // Listed in the order of the shows above, so handOffs[2] must be the banner's. A new show
    // needs its unit at the same place here, and a higher count.
    const char* units[] = {"g-inter", "g-rewarded", "g-banner", "g-app-open"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(handOffs[i].Argument("revenue"), "0.02") << i;
        EXPECT_EQ(handOffs[i].Argument("monetizationNetwork"), "NetA") << i;
        EXPECT_EQ(handOffs[i].Argument("extra.ad_unit"), units[i]) << i;
    }

    // The next flush takes the queued events to the backend.
    ASSERT_TRUE(
        FramesOf(1.0f).Until("the banner revenue at the host", [&] { return InboxCount("rev_ad_banner") > 0; }));
    // The banner is the last shown of the three formats that make an event, which is why the wait
    // above is for it. Exactly 1 also catches an event delivered twice.
    for (const char* name : {"rev_ad_inter", "rev_ad_reward", "rev_ad_banner"}) EXPECT_EQ(InboxCount(name), 1u) << name;
    const nlohmann::json inbox = Inbox();
    for (const auto& event : inbox["events"]) {
        const std::string name = event["eventName"];
        // With position 0, rfind can match only at the start, so this is a prefix test; other
        // events in the inbox are passed over.
        if (name.rfind("rev_ad_", 0) != 0) continue;
        EXPECT_DOUBLE_EQ(event["properties"]["usd_price"].get<double>(), 0.02) << name;
    }
    // Counted with the shorter prefix "rev_", so that an app-open event named without "ad_" would
    // show up too. Four hand-offs against three events is the expected difference.
    size_t revenueEvents = 0;
    for (const auto& event : inbox["events"])
        revenueEvents += event["eventName"].get<std::string>().rfind("rev_", 0) == 0;
    EXPECT_EQ(revenueEvents, 3u) << "the app-open revenue makes no analytics event";
}

}  // namespace
}  // namespace TrackingTesting
