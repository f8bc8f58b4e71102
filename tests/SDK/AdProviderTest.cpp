// The ad provider's set-up and the four formats' load, show and callbacks,
// against the mediation SDK stand-in answering on its own thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>

#include "AdTestSupport.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Ad/AdUnits.h"

namespace AdTesting {
namespace {

using Ad::AdPlayResult;
using Vendors::Outcome;

// SelectAdUnits is called directly here, without a provider or an SDK. Platforms with no units of
// their own, NONE and FACEBOOK in the table, fall back to the Google ones.
TEST(AdUnitsTest, EachStorePlatformTakesItsOwnUnitsAndAmazonHasNoAppOpenUnit) {
    // Each unit gets its own two-letter value, platform first and format second, so a wrong pick
    // can be read from the failure: "gi" where "ai" was expected means the Google interstitial was
    // taken for Amazon.
    Core::MaxConfigInfo config;
    config.iOSBannerUnit = "ib", config.iOSAppOpenUnit = "io", config.iOSInterstitialUnit = "ii";
    config.iOSRewardVideoUnit = "ir";
    config.GoogleBannerUnit = "gb", config.GoogleAppOpenUnit = "go", config.GoogleInterstitialUnit = "gi";
    config.GoogleRewardVideoUnit = "gr";
    config.AmazonBannerUnit = "ab", config.AmazonInterstitialUnit = "ai", config.AmazonRewardVideoUnit = "ar";
    using P = DadodeZOZ::API::Platform;
    struct Case {
        P platform;
        // The initialisers below follow the order banner, app open, interstitial, rewarded.
        // Amazon's second entry is empty because its configuration sets no such unit.
        Ad::AdUnits expected;
    } cases[] = {
        {P::PLATFORM_IOS, {"ib", "io", "ii", "ir"}},      {P::PLATFORM_GOOGLE, {"gb", "go", "gi", "gr"}},
        {P::PLATFORM_AMAZON, {"ab", "", "ai", "ar"}},     {P::PLATFORM_NONE, {"gb", "go", "gi", "gr"}},
        {P::PLATFORM_FACEBOOK, {"gb", "go", "gi", "gr"}},
    };
    for (const Case& c : cases) {
        const Ad::AdUnits units = Ad::SelectAdUnits(config, c.platform);
        EXPECT_EQ(units.banner, c.expected.banner) << c.platform;
        EXPECT_EQ(units.appOpen, c.expected.appOpen) << c.platform;
        EXPECT_EQ(units.interstitial, c.expected.interstitial) << c.platform;
        EXPECT_EQ(units.rewarded, c.expected.rewarded) << c.platform;
    }
}

using AdSetUpTest = AdTest;

// Follows one normal start to its end: key, initialisation, banner creation, then one load each
// for interstitial and rewarded. The app-open ad is left out until the game asks for it, so it is
// the one format not ready at the end.
TEST_F(AdSetUpTest, InitialisedSdkGetsTheBannerAndTheFirstFullScreenLoadsFromTheMainThread) {
    Start();

    EXPECT_TRUE(provider->IsMaxSdkInitialized());
    EXPECT_TRUE(provider->InitializedFinish());
    // Asserted rather than expected, since the next line indexes the first entry and would read
    // past the end of an empty list. The banner count below is asserted for the same reason.
    ASSERT_EQ(Calls("SetSdkKey"), 1u);
    EXPECT_EQ(sdk->Log().Calls("SetSdkKey")[0].Argument("sdkKey"), "test-sdk-key");
    const auto banner = sdk->Log().Calls("CreateBanner");
    ASSERT_EQ(banner.size(), 1u);
    EXPECT_EQ(banner[0].Argument("adUnitId"), "g-banner");
    EXPECT_EQ(banner[0].Argument("position"),
              std::to_string(static_cast<int>(Mediation::BannerPosition::BottomCenter)));
    // Arguments are logged as text, so booleans, numbers and colours are compared as strings.
    EXPECT_EQ(banner[0].Argument("adaptive"), "false");
    EXPECT_EQ(sdk->Log().Calls("SetBannerWidth")[0].Argument("width"), "320");
    EXPECT_EQ(sdk->Log().Calls("SetBannerBackgroundColor")[0].Argument("color"), "0,0,0,0");
    EXPECT_EQ(Calls("LoadInterstitial"), 1u);
    EXPECT_EQ(Calls("LoadRewarded"), 1u);
    EXPECT_EQ(Calls("LoadAppOpen"), 0u);  // nobody asked for one
    // Request events match the SDK loads one to one, and the loaded events further down carry the
    // name of the network that filled the ad.
    EXPECT_EQ(tracking->Count("ad_inter_request"), 1u);
    EXPECT_EQ(tracking->Count("ad_reward_request"), 1u);
    EXPECT_EQ(tracking->Named("ad_inter_loaded").at(0).Text("ad_network"), "StandInNetwork");
    EXPECT_EQ(tracking->Named("ad_reward_loaded").at(0).Text("ad_network"), "StandInNetwork");
    // The callbacks came on the SDK's thread; what the provider did with them, on the main thread.
    for (const auto& call : sdk->Log().Calls()) EXPECT_EQ(call.thread, mainThread) << call.operation;
    EXPECT_TRUE(provider->IsInterstitialReady());
    EXPECT_TRUE(provider->IsRewardVideoReady());
    EXPECT_TRUE(provider->IsBannerReady());
    EXPECT_FALSE(provider->IsAppOpenAdReady());
}

// The provider is built by hand here because the request has to fall between Init and the
// processing of the SDK's answer, which happens in Settle.
TEST_F(AdSetUpTest, AppOpenLoadAskedBeforeTheSdkIsInitialisedIsMadeAtTheSetUp) {
    Configure(Config());
    provider = std::make_shared<Ad::MaxProvider>(*sdk, *social);
    provider->Init();
    // True means the request was accepted, not that a load has begun: the SDK's log still shows
    // none. The provider remembers the request and makes the load once it sets up the ad units.
    EXPECT_TRUE(provider->LoadAppOpenAd());
    EXPECT_EQ(Calls("LoadAppOpen"), 0u);
    Settle();
    EXPECT_EQ(Calls("LoadAppOpen"), 1u);
    EXPECT_TRUE(provider->IsAppOpenAdReady());
    EXPECT_TRUE(provider->LoadAppOpenAd());  // one is ready: no second load
    // The count stays at 1 although the call above returned true, so true also covers an ad that
    // is already there.
    EXPECT_EQ(Calls("LoadAppOpen"), 1u);
}

TEST_F(AdSetUpTest, ConfigurationWithoutSdkKeyStillInitialisesTheSdk) {
    Core::MaxConfigInfo config = Config();
    // An empty key makes the provider skip SetSdkKey altogether instead of passing an empty string
    // on.
    config.sdkKey.clear();
    Start(config);
    EXPECT_EQ(Calls("SetSdkKey"), 0u);
    EXPECT_EQ(Calls("InitializeSdk"), 1u);
    EXPECT_TRUE(provider->InitializedFinish());
}

// With no configuration the provider never starts the SDK, and each call on it has to answer
// harmlessly: false from the queries, loads and shows, and a height of 0.
TEST_F(AdSetUpTest, MissingConfigurationLeavesEveryFormatOff) {
    Start(std::nullopt);
    EXPECT_TRUE(Logged("MaxProvider: MaxConfigInfo not found"));
    EXPECT_EQ(Calls("InitializeSdk"), 0u);
    EXPECT_FALSE(provider->InitializedFinish());
    EXPECT_FALSE(provider->IsBannerReady() || provider->IsInterstitialReady() || provider->IsRewardVideoReady() ||
                 provider->IsAppOpenAdReady());
    // False here, unlike the request made before initialisation in the test above, because without
    // a configuration no set-up will follow to carry it out.
    EXPECT_FALSE(provider->LoadAppOpenAd());
    EXPECT_FALSE(provider->TryShowBanner("p"));
    EXPECT_FALSE(provider->TryShowInterstitial("p", nullptr));
    EXPECT_FALSE(provider->TryShowRewardVideo("p", nullptr));
    EXPECT_FALSE(provider->TryShowAppOpenAd("p", nullptr));
    EXPECT_EQ(provider->GetBannerHeight(), 0.0f);
}

// The SDK raising at its start or while the ad units are set up: the error
// and then its stack trace, an empty line since C++ exceptions carry none.
TEST_F(AdSetUpTest, AnSdkThatRaisesIsLoggedWithAStackTraceLineAfterIt) {
    struct Case {
        const char* operation;
        const char* line;
        // The second case ends as true because creating the banner comes after the SDK has
        // reported itself initialised; an error there does not take that back.
        bool finished;  // InitializedFinish afterwards
    };
    const Case cases[] = {
        {"Initialize", "MaxProvider: Failed to initialize Max SDK: the native plugin is missing", false},
        {"CreateBanner", "MaxProvider: Failed to initialize ad units: the native plugin is missing", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        // Cleared for each case, so the search below cannot find the line the previous case
        // logged.
        log->errors.clear();
        sdk->Scripted().Queue(c.operation, Outcome::Fail(1, "the native plugin is missing"));

        Start();

        const auto& errors = Errors();
        // The position of the error matters, not just its presence, since the stack trace line
        // must come directly after it. Both iterators are checked against the end before the
        // second one is dereferenced.
        const auto line = std::find(errors.begin(), errors.end(), c.line);
        ASSERT_NE(line, errors.end());
        ASSERT_NE(line + 1, errors.end());
        EXPECT_EQ(*(line + 1), "");
        EXPECT_EQ(provider->InitializedFinish(), c.finished);
    }
}

// Settings made too early are held by the provider and handed to the SDK once it is initialised,
// ahead of the first ad request, so that no ad is requested without them.
TEST_F(AdSetUpTest, ConsentAndDoNotSellSetBeforeTheSdkIsInitialisedReachItBeforeAnyLoad) {
    Configure(Config());
    provider = std::make_shared<Ad::MaxProvider>(*sdk, *social);
    provider->Init();
    provider->SetUserConsent(true);
    provider->SetDoNotSell(true);
    EXPECT_FALSE(provider->HasUserConsent());  // the SDK's value, none yet
    EXPECT_EQ(Calls("SetHasUserConsent"), 0u);
    Settle();

    EXPECT_TRUE(sdk->HasUserConsent());
    EXPECT_TRUE(sdk->IsDoNotSell());
    EXPECT_TRUE(provider->HasUserConsent());
    EXPECT_TRUE(provider->IsDoNotSell());
    const auto calls = sdk->Log().Calls();
    // Index of the first call of an operation, or calls.size() if there was none. A consent call
    // that never happened thus gets the largest possible position, and the EXPECT_LT below fails
    // for it.
    auto position = [&](const std::string& operation) {
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i].operation == operation) return i;
        return calls.size();
    };
    // The log entry records whether the SDK was initialised at the time of the call, which shows
    // that the held value was not passed on early.
    EXPECT_EQ(sdk->Log().Calls("SetHasUserConsent").at(0).Argument("initialized"), "true");
    EXPECT_LT(position("SetHasUserConsent"), position("LoadInterstitial"));
    EXPECT_LT(position("SetDoNotSell"), position("LoadInterstitial"));
    provider->SetUserConsent(false);  // once initialised, straight through
    EXPECT_FALSE(sdk->HasUserConsent());
}

TEST_F(AdSetUpTest, SettingsReachTheSdkAndSpecialOrderIsReadOnce) {
    Start();
    provider->SetMuted(true);
    EXPECT_TRUE(provider->IsMuted());
    EXPECT_TRUE(sdk->IsMuted());
    provider->SetTestDeviceAdvertisingIdentifiers("adid-1");
    EXPECT_EQ(sdk->Log().Calls("SetTestDeviceAdvertisingIdentifiers").at(0).Argument("advertisingIds"), "adid-1");

    ASSERT_TRUE(provider->TryShowInterstitial("p", nullptr));
    EXPECT_TRUE(provider->SpecialOrder());
    // Reading the flag clears it: the show sets it, the first read returns true and the second
    // false.
    EXPECT_FALSE(provider->SpecialOrder());
}

using AdFormatTest = AdTest;

// One full-screen format as the game logic drives it.
struct FullScreen {
    const char* name;
    // Returns whether the show was started; the result of the ad itself comes later through the
    // callback.
    std::function<bool(Ad::MaxProvider&, Ad::AdShowCallback)> show;
    const char* showOperation;  // the stand-in's
    const char* loadOperation;
    const char* showAttemptEvent;  // "" when the format reports none
    const char* impressionEvent;
};

// Each entry asks for the placement "lvl", though only the app-open show hands it to the SDK. The
// app-open entry has empty event names, which switches off the analytics checks for it.
const FullScreen FullScreenFormats[] = {
    {"interstitial", [](Ad::MaxProvider& p, Ad::AdShowCallback cb) { return p.TryShowInterstitial("lvl", cb); },
     "ShowInterstitial", "LoadInterstitial", "ad_inter_show_attempt", "ad_inter_impression"},
    {"rewarded", [](Ad::MaxProvider& p, Ad::AdShowCallback cb) { return p.TryShowRewardVideo("lvl", cb); },
     "ShowRewarded", "LoadRewarded", "ad_reward_show_attempt", "ad_reward_impression"},
    {"app-open", [](Ad::MaxProvider& p, Ad::AdShowCallback cb) { return p.TryShowAppOpenAd("lvl", cb); }, "ShowAppOpen",
     "LoadAppOpen", "", ""},
};

TEST_F(AdFormatTest, EachFullScreenFormatShowsAnswersSuccessAndLoadsTheNextAd) {
    Start();
    StartAppEvents();
    // Set-up loads only the other two formats, so without this the third pass of the loop would
    // have no ad to show.
    provider->LoadAppOpenAd();
    Settle();
    for (const FullScreen& f : FullScreenFormats) {
        SCOPED_TRACE(f.name);
        // Compared as a difference, because the set-up or an earlier step has already made loads.
        // Here it is 1 before the show and has to be 2 after it.
        const size_t loads = Calls(f.loadOperation);
        Heard heard;
        ASSERT_TRUE(f.show(*provider, heard.Callback()));
        EXPECT_FALSE(f.show(*provider, nullptr));  // the ad is spent, the next not loaded yet
        Settle();

        // Exactly one answer: neither a lost callback nor a second call for the same show would
        // pass.
        ASSERT_EQ(heard.answers.size(), 1u);
        EXPECT_EQ(heard.answers[0].first, AdPlayResult::Success);
        EXPECT_EQ(heard.answers[0].second, "");
        EXPECT_EQ(Calls(f.loadOperation), loads + 1);
        if (*f.showAttemptEvent) {
            const auto attempt = tracking->Named(f.showAttemptEvent);
            ASSERT_EQ(attempt.size(), 1u);
            EXPECT_EQ(attempt[0].Text("ad_network"), "");
            EXPECT_EQ(attempt[0].Text("ad_unit_id"), sdk->Log().Calls(f.showOperation).at(0).Argument("adUnitId"));
            const auto impression = tracking->Named(f.impressionEvent);
            ASSERT_EQ(impression.size(), 1u);
            // The value is the revenue of one impression times 1000: 0.0025 * 1000 = 2.5.
            EXPECT_DOUBLE_EQ(impression[0].Number("ad_ecpm_x1000"), 2.5);  // revenue 0.0025
        }
    }
    EXPECT_EQ(sdk->Log().Calls("ShowInterstitial").at(0).Argument("placement"), "");
    EXPECT_EQ(sdk->Log().Calls("ShowAppOpen").at(0).Argument("placement"), "lvl");
    // The attempt is also reported under a second name with the prefix dm_, once per show.
    EXPECT_EQ(tracking->Count("dm_ad_inter_show_attempt"), 1u);
    // The impressions' app events, each with its ad type and the value 1.
    const auto appEvents = social->Log().Calls("LogAppEvent");
    // Collected in the order logged. Each pass settles before the next begins, so the order is
    // that of the format table.
    std::vector<std::string> types;
    for (const auto& call : appEvents)
        if (call.Argument("eventName") == "AdImpression") types.push_back(call.Argument("param.ad_type"));
    EXPECT_EQ(types, (std::vector<std::string>{"Interstitial", "Rewarded", "AppOpen"}));
    for (const auto& call : sdk->Log().Calls()) EXPECT_EQ(call.thread, mainThread) << call.operation;
}

// The show starts, so the call returns true, and the failure arrives only afterwards through the
// callback. The caller gets the SDK's message without its code -4205.
TEST_F(AdFormatTest, EachFullScreenFormatsDisplayFailureAnswersFailAndLoadsTheNextAd) {
    Start();
    provider->LoadAppOpenAd();
    Settle();
    for (const FullScreen& f : FullScreenFormats) {
        SCOPED_TRACE(f.name);
        // A queued outcome is used up by one call, which is why the second show in this pass
        // succeeds without further scripting.
        sdk->Scripted().Queue(f.showOperation, Outcome::Fail(-4205, "renderer crashed"));
        const size_t loads = Calls(f.loadOperation);
        Heard heard;
        ASSERT_TRUE(f.show(*provider, heard.Callback()));
        Settle();

        ASSERT_EQ(heard.answers.size(), 1u);
        EXPECT_EQ(heard.answers[0].first, AdPlayResult::Fail);
        EXPECT_EQ(heard.answers[0].second, "renderer crashed");
        EXPECT_EQ(Calls(f.loadOperation), loads + 1);
        // Not dead for the process: the next ad shows.
        Heard next;
        ASSERT_TRUE(f.show(*provider, next.Callback()));
        Settle();
        ASSERT_EQ(next.answers.size(), 1u);
        EXPECT_EQ(next.answers[0].first, AdPlayResult::Success);
    }
}

// The ad is shown and closed but the reward step fails, so the provider has a hidden ad with no
// reward before it. That is a Cancel, not a Fail, and it must not raise the stored count of
// watched ads.
TEST_F(AdFormatTest, RewardedAdHiddenWithoutRewardAnswersCancel) {
    Start();
    sdk->Scripted().Queue("Reward", Outcome::Fail(1, "left early"));
    Heard heard;
    ASSERT_TRUE(provider->TryShowRewardVideo("p", heard.Callback()));
    Settle();
    ASSERT_EQ(heard.answers.size(), 1u);
    EXPECT_EQ(heard.answers[0].first, AdPlayResult::Cancel);
    EXPECT_EQ(Common()->AdRewardWatchedCount(), 0);
}

TEST_F(AdFormatTest, ShowWithoutCallbackNeverCallsAnEarlierCallersCallback) {
    Start();
    // The SDK loses the first show: its caller is never answered.
    sdk->Scripted().Queue("ShowInterstitial", Outcome::NoAnswer());
    Heard first;
    ASSERT_TRUE(provider->TryShowInterstitial("a", first.Callback()));
    Settle();
    // Loaded on the SDK directly, without the provider asking for it, since the second show needs
    // an ad that is ready.
    sdk->LoadInterstitial("g-inter");  // the SDK has another ad
    Settle();

    // The null has to replace the callback still stored from the lost show. If it were ignored,
    // this show's success would be answered to the first caller.
    ASSERT_TRUE(provider->TryShowInterstitial("b", nullptr));
    Settle();
    EXPECT_EQ(Calls("ShowInterstitial"), 2u);
    EXPECT_TRUE(first.answers.empty());
}

TEST_F(AdFormatTest, AppOpenShowWhileOneIsShowingAnswersFalseAndKeepsTheFirstCallback) {
    Start();
    provider->LoadAppOpenAd();
    Settle();
    // Keeps the ad on screen for 60 s, so Settle returns while it is still being shown.
    sdk->Scripted().Queue("View", Outcome::Answer().After(60s));
    Heard first;
    ASSERT_TRUE(provider->TryShowAppOpenAd("a", first.Callback()));
    // Puts the next ad in place, so that the refusal below comes from the ad on screen and not
    // from having none to show.
    provider->LoadAppOpenAd();
    Settle();  // displayed; the view still runs
    Heard second;
    EXPECT_FALSE(provider->TryShowAppOpenAd("b", second.Callback()));
    EXPECT_TRUE(first.answers.empty());
    EXPECT_TRUE(second.answers.empty());
}

TEST_F(AdFormatTest, BannerShowsOnceLoadedKeepsItsPlaceAndReportsItsImpression) {
    Start();
    StartAppEvents();
    EXPECT_TRUE(provider->ShouldShowBanner("p", true));
    ASSERT_TRUE(provider->TryShowBanner("p"));
    EXPECT_EQ(Calls("ShowBanner"), 1u);
    // Read without a Settle after the show, so the provider reports this impression within
    // TryShowBanner itself.
    const auto impression = tracking->Named("ad_banner_impression");
    ASSERT_EQ(impression.size(), 1u);
    EXPECT_EQ(impression[0].Text("ad_unit_id"), "g-banner");
    EXPECT_EQ(impression[0].Text("ad_network"), "");
    EXPECT_EQ(provider->GetBannerHeight(), 50.0f);

    // The coordinates have no effect on the result: the SDK is given the bottom-centre position
    // again.
    provider->UpdateBannerPosition(10, 20);
    EXPECT_EQ(sdk->Log().Calls("UpdateBannerPosition").at(0).Argument("position"),
              std::to_string(static_cast<int>(Mediation::BannerPosition::BottomCenter)));
    sdk->Click(Mediation::AdFormat::Banner);
    Settle();
    EXPECT_EQ(social->Log().Count("LogAppEvent"), 0u);  // a banner click makes no app event
    provider->HideBanner();
    EXPECT_EQ(Calls("HideBanner"), 1u);
}

TEST_F(AdFormatTest, BannerThatFailedToLoadIsNotShown) {
    // Queued before Start because the banner is loaded during set-up; afterwards it would come too
    // late for that load.
    sdk->Scripted().Queue("LoadBanner", Outcome::Fail(Mediation::NoFill, "no fill"));
    Start();
    EXPECT_FALSE(provider->IsBannerReady());
    EXPECT_FALSE(provider->TryShowBanner("p"));
    EXPECT_EQ(Calls("ShowBanner"), 0u);
}

}  // namespace
}  // namespace AdTesting
