// The ad module launched as the launch procedure installs it, before the
// tracking module: the mediation SDK's initialised callback reports its first
// load requests through the tracking service that the later module created.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Ad/AdModule.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Ad/Interface/IAdProvider.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/ThirdPartyConfigProvider.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/NetworkModule.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageModule.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/TrackingModule.h"
#include "TrackingRoutingTestSupport.h"
#include "Vendors/AdMediation/MediationSdk.h"

namespace {

using namespace RoutingTesting;
using Vendors::AdMediation::MediationSdk;

class AdLaunchWithTrackingTest : public RoutingTest {
protected:
    void SetUp() override {
        RoutingTest::SetUp();
        // The mediation SDK is one shared object for the whole process, so it is reset on both
        // sides of a test; the delay is set after the reset.
        MediationSdk::Shared().ResetForTests();
        MediationSdk::Shared().Scripted().SetDelay(0ms);
    }
    void TearDown() override {
        MediationSdk::Shared().ResetForTests();
        RoutingTest::TearDown();
    }
};

TEST_F(AdLaunchWithTrackingTest, InitialisedCallbackReportsThroughTheTrackingServiceOfTheLaterModule) {
    // Only an interstitial and a rewarded unit are configured. Each gives one request and one
    // loaded report, which makes the four events expected below.
    auto max = std::make_shared<Core::MaxConfigInfo>();
    max->GoogleInterstitialUnit = "g-inter";
    max->GoogleRewardVideoUnit = "g-rewarded";
    Core::Singleton<Core::SDK>::Instance().InstallDependency(
        std::make_shared<Core::ThirdPartyConfigProvider>(Core::ThirdPartyConfigProvider::ConfigInfos{{"MAX", max}}));
    // Of<> keeps the instance it resolved, so the cache is cleared for the ad module to find the
    // provider just installed.
    Core::SDK::Of<Core::IThirdPartyConfigProvider>::ClearCachedInstance();
    Core::SDK::Install<DadodeZOZ::Save::StorageModule>();
    Core::SDK::Install<DadodeZOZ::Network::NetworkModule>();
    // Installing the ad module before the tracking module is the case under test; the other order
    // would not exercise it.
    Core::SDK::Install<DadodeZOZ::Ad::AdModule>();
    Core::SDK::Install<Tracking::TrackingModule>();
    auto launch = Core::Singleton<Core::SDK>::Instance().OnGameLaunch();
    ASSERT_FALSE(launch.IsFaulted());
    PlayerRecord();

    const auto ads = Core::SDK::Of<DadodeZOZ::Ad::IAdProvider>::Instance();
    ASSERT_TRUE(
        frames.Until("both full-screen ads", [&] { return ads->IsInterstitialReady() && ads->IsRewardVideoReady(); }));
    // The last load's report reaches the queue after the ad itself is ready.
    auto adEvents = [] {
        std::vector<std::string> names;
        // rfind from position 0 matches only at the start of the name, so other queued events are
        // left out.
        for (const auto& item : Queued(Core::SDK::Get<Tracking::TrackingModule>()->Tracking()->Engine()))
            if (item.event_name().rfind("ad_", 0) == 0) names.push_back(item.event_name());
        return names;
    };
    // The wait ends at four or more, and the exact comparison after it then catches an extra
    // report or a changed order: both requests come before either loaded report.
    EXPECT_TRUE(frames.Until("the four ad reports queued", [&] { return adEvents().size() >= 4; }));
    EXPECT_EQ(adEvents(), (std::vector<std::string>{"ad_inter_request", "ad_reward_request", "ad_inter_loaded",
                                                    "ad_reward_loaded"}));
    // A report that failed on the way would show up as an error line, even with the queue as
    // expected.
    EXPECT_FALSE(Logged("an ad report"));
}

}  // namespace
