// The stand-ins that answer on their own worker thread: attribution, the app
// platform family and the ad mediation.
#include <atomic>

#include "Vendors/AdMediation/MediationSdk.h"
#include "Vendors/AnalyticsFamily/FamilySdk.h"
#include "Vendors/Attribution/AttributionSdk.h"
#include "tests/Vendors/VendorTestSupport.h"

namespace {

using namespace VendorTests;
using Vendors::Outcome;

struct Receiver : Vendors::Attribution::ConversionListener {
    // The callbacks run on the SDK's worker while the test polls from its own thread, so the lists
    // are changed and counted under this lock.
    std::mutex mutex;
    std::vector<std::string> successes, failures;
    // Noted on success alone; a failure leaves the thread of the last success in place.
    std::thread::id thread;
    void onConversionDataSuccess(const std::string& data) override {
        std::lock_guard lock(mutex);
        successes.push_back(data);
        thread = std::this_thread::get_id();
    }
    void onConversionDataFail(const std::string& error) override {
        std::lock_guard lock(mutex);
        failures.push_back(error);
    }
    void onAppOpenAttribution(const std::string&) override {}
    void onAppOpenAttributionFailure(const std::string&) override {}
    // Adds both kinds of answer, so a wait ends whether the data came or failed.
    size_t Answers() {
        std::lock_guard lock(mutex);
        return successes.size() + failures.size();
    }
};

class VendorWorkers : public EngineFixture {};

TEST_F(VendorWorkers, ConversionDataArrivesOnTheWorkerOncePerLaunch) {
    // Outlives each SDK below, so its answers add up over the launches: one after the first, two
    // after the second.
    Receiver receiver;
    for (int launch = 0; launch < 2; ++launch) {
        // A new object on each turn stands for a new launch, so what the SDK remembers about
        // having started begins afresh.
        Vendors::Attribution::AttributionSdk sdk;
        sdk.Scripted().SetDelay(20ms);
        sdk.SetConversionData(R"({"af_status":"Non-organic","campaign":"spring"})");
        sdk.InitSdk("key", "app", &receiver);
        sdk.StartSdk();
        sdk.StartSdk();  // a second start in one launch sends nothing
        ASSERT_TRUE(frames.Until("the launch's conversion data",
                                 [&] { return receiver.Answers() == static_cast<size_t>(launch + 1); }));
        // Twice the 20 ms delay, long enough for an answer to the second StartSdk to arrive if one
        // had been sent.
        frames.For(0.04);
        EXPECT_EQ(receiver.Answers(), static_cast<size_t>(launch + 1));
        EXPECT_NE(receiver.thread, std::this_thread::get_id());
    }
    Vendors::Attribution::AttributionSdk failing;
    failing.Scripted().Queue("ConversionData", Outcome::Fail(400, "network unreachable").After(0ms));
    failing.InitSdk("key", "app", &receiver);
    failing.StartSdk();
    // Two successes from the loop and this failure make three.
    ASSERT_TRUE(frames.Until("the failing launch's answer", [&] { return receiver.Answers() == 3; }));
    EXPECT_EQ(receiver.failures, std::vector<std::string>{"network unreachable"});

    const auto map = Vendors::Attribution::AttributionSdk::ConversionDataToMap(receiver.successes[0]);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->at("campaign"), "spring");
    // The text "null" gives no map, malformed text throws, and a number is turned into text, so 3
    // is read back as "3".
    EXPECT_FALSE(Vendors::Attribution::AttributionSdk::ConversionDataToMap("null"));
    EXPECT_THROW(Vendors::Attribution::AttributionSdk::ConversionDataToMap("{oops"), std::invalid_argument);
    EXPECT_EQ(Vendors::Attribution::AttributionSdk::ConversionDataToMap(R"({"n":null,"k":3})")->at("k"), "3");
}

// A receiver that goes (its scene object destroyed at quit) before the
// conversion data is due is not called: the answer is dropped.
TEST_F(VendorWorkers, ConversionDataForAReleasedReceiverIsDropped) {
    Receiver receiver;
    Vendors::Attribution::AttributionSdk sdk;
    sdk.Scripted().SetDelay(20ms);
    sdk.InitSdk("key", "app", &receiver);
    sdk.StartSdk();
    // Called well inside the 20 ms delay, while the answer is still due. The receiver itself stays
    // alive so that its count can be read afterwards.
    sdk.ReleaseReceiver(&receiver);
    // Three times the delay, so an answer that had not been dropped would have arrived.
    frames.For(0.06);
    EXPECT_EQ(receiver.Answers(), 0u);
}

TEST_F(VendorWorkers, RemoteValuesAreReadOnlyAfterActivationAndAFreshFetchComesFromTheCache) {
    Vendors::AnalyticsFamily::FamilySdk sdk;
    sdk.Scripted().SetDelay(5ms);
    sdk.SetServerValues({{"group", "b"}, {"flag", "Yes"}});
    // Atomic because the callback sets it on another thread while the frame loop polls it.
    std::atomic<bool> fetched{false};
    // The first argument is how old a cached result may be. Zero rules the cache out and makes
    // this a real fetch.
    sdk.FetchAsync(std::chrono::seconds(0), [&] { fetched = true; });
    ASSERT_TRUE(frames.Until("the fetch", [&] { return fetched.load(); }));
    EXPECT_EQ(sdk.LastFetchStatus(), Vendors::AnalyticsFamily::FetchStatus::Success);
    EXPECT_EQ(sdk.GetString("group"), "");  // fetched, not active yet
    // Minus one means not answered yet; the callback stores 0 or 1, so a result of "nothing
    // changed" would also end the wait.
    std::atomic<int> activated{-1};
    sdk.ActivateAsync([&](bool changed) { activated = changed; });
    ASSERT_TRUE(frames.Until("the activation", [&] { return activated >= 0; }));
    EXPECT_EQ(activated, 1);
    EXPECT_EQ(sdk.GetString("group"), "b");
    // The server's text "Yes" reads as true, and a key with no value reads as false instead of
    // throwing.
    EXPECT_TRUE(sdk.GetBool("flag"));
    EXPECT_FALSE(sdk.GetBool("missing"));

    // The server now holds "c", but the next fetch accepts results up to twelve hours old, so the
    // one made a moment ago answers it from the cache.
    sdk.SetServerValues({{"group", "c"}});
    fetched = false;
    sdk.FetchAsync(std::chrono::hours(12), [&] { fetched = true; });
    ASSERT_TRUE(frames.Until("the fetch", [&] { return fetched.load(); }));
    EXPECT_EQ(sdk.Log().Calls("FetchAsync")[1].Argument("fromCache"), "true");
    sdk.Scripted().Queue("Fetch", Outcome::Fail(1, "throttled"));
    // The callback also runs for a failed fetch, so it signals the end of the fetch and not its
    // success; LastFetchStatus tells which it was.
    fetched = false;
    sdk.FetchAsync(std::chrono::seconds(0), [&] { fetched = true; });
    ASSERT_TRUE(frames.Until("the fetch", [&] { return fetched.load(); }));
    EXPECT_EQ(sdk.LastFetchStatus(), Vendors::AnalyticsFamily::FetchStatus::Failure);
    // The failed fetch leaves the active values alone, so the value activated earlier is still
    // read.
    EXPECT_EQ(sdk.GetString("group"), "b");
}

TEST_F(VendorWorkers, DependencyStatusAndPushTokensOnTheSdkThread) {
    using namespace Vendors::AnalyticsFamily;
    FamilySdk sdk;
    sdk.Scripted().SetDelay(0ms);
    // The scripted failure code is itself the dependency status that the callback receives.
    sdk.Scripted().Queue("CheckDependencies",
                         Outcome::Fail(static_cast<int>(DependencyStatus::UnavailableUpdating), ""));
    std::atomic<int> status{-1};
    sdk.CheckAndFixDependencies([&](DependencyStatus s) { status = static_cast<int>(s); });
    ASSERT_TRUE(frames.Until("the dependency status", [&] { return status >= 0; }));
    EXPECT_STREQ(DependencyStatusName(static_cast<DependencyStatus>(status.load())), "UnavailableUpdating");
    // With the dependencies reported as unavailable there is no default app to hand out.
    EXPECT_THROW(sdk.DefaultApp(), std::logic_error);

    std::mutex mutex;
    std::vector<std::string> tokens;
    std::thread::id where;
    // The handler receives a token the test did not set and then the one set below, which is why
    // the wait is for two and the check reads index 1.
    sdk.SetTokenReceivedHandler([&](const std::string& token) {
        std::lock_guard lock(mutex);
        tokens.push_back(token);
        where = std::this_thread::get_id();
    });
    sdk.SetMessagingToken("second-token");
    ASSERT_TRUE(frames.Until("the second token", [&] {
        std::lock_guard lock(mutex);
        return tokens.size() == 2;
    }));
    EXPECT_EQ(tokens[1], "second-token");
    EXPECT_NE(where, std::this_thread::get_id());

    // Each parameter is logged with its type before the value, so the integer 5 becomes "long:5"
    // and cannot be confused with a double or a string.
    sdk.LogEvent("purchase", {{"a", std::string("E")}, {"c", int64_t{5}}, {"d", 0.5}});
    const auto call = sdk.Log().Calls("LogEvent").at(0);
    EXPECT_EQ(call.Argument("param.a"), "string:E");
    EXPECT_EQ(call.Argument("param.c"), "long:5");
    EXPECT_EQ(call.Argument("param.d"), "double:0.5");
}

// What the mediation told us, in order, with the thread it came on.
struct AdEvents {
    std::mutex mutex;
    std::vector<std::string> events;
    // A set, so one look at the end tells whether any event came on the test's own thread.
    std::set<std::thread::id> threads;
    void Add(std::string event) {
        std::lock_guard lock(mutex);
        events.push_back(std::move(event));
        threads.insert(std::this_thread::get_id());
    }
    size_t Size() {
        std::lock_guard lock(mutex);
        return events.size();
    }
    Vendors::AdMediation::FormatCallbacks Callbacks() {
        Vendors::AdMediation::FormatCallbacks c;
        c.onLoaded = [this](const std::string&, const auto&) { Add("loaded"); };
        // The error code becomes part of the text, so one list comparison covers the order of the
        // events and their reasons.
        c.onLoadFailed = [this](const std::string&, const auto& e) { Add("load failed " + std::to_string(e.code)); };
        c.onDisplayed = [this](const std::string&, const auto&) { Add("displayed"); };
        c.onDisplayFailed = [this](const std::string&, const auto& e, const auto&) {
            Add("display failed " + std::to_string(e.code));
        };
        c.onHidden = [this](const std::string&, const auto&) { Add("hidden"); };
        c.onReceivedReward = [this](const std::string&, const auto&, const auto&) { Add("reward"); };
        // Network, format and placement are joined by spaces. A show without a placement therefore
        // leaves a trailing space, as in "revenue NetA REWARDED ".
        c.onRevenuePaid = [this](const std::string&, const Vendors::AdMediation::AdInfo& info) {
            Add("revenue " + info.networkName + " " + info.adFormat + " " + info.placement);
        };
        return c;
    }
};

TEST_F(VendorWorkers, AdsLoadFailRetryAndShowOnTheSdkThread) {
    using namespace Vendors::AdMediation;
    MediationSdk sdk;
    sdk.Scripted().SetDelay(5ms);
    AdEvents events;
    sdk.SetCallbacks(AdFormat::Rewarded, events.Callbacks());
    std::atomic<bool> ready{false};
    // Becomes true only when the configuration carries the country code, so the wait below also
    // proves that the code set before the start was taken over.
    sdk.SetInitializedCallback(
        [&](const SdkConfiguration& configuration) { ready = configuration.countryCode == "DE"; });
    sdk.SetCountryCode("DE");
    sdk.SetHasUserConsent(true);  // kept from before the start
    sdk.LoadRewardedAd("rv");     // before initialisation: fails
    // The early load has to fail before InitializeSdk is called; otherwise it might be handled
    // after the start and no longer count as too early.
    ASSERT_TRUE(frames.Until("the first event", [&] { return events.Size() == 1; }));
    sdk.InitializeSdk();
    ASSERT_TRUE(frames.Until("the initialisation", [&] { return ready.load(); }));
    EXPECT_TRUE(sdk.HasUserConsent());

    // Fails the next load alone, which is reported as "load failed 204". The retry after it finds
    // no script and succeeds.
    sdk.Scripted().Queue("LoadRewarded", Outcome::Fail(NoFill, "No Fill"));
    sdk.LoadRewardedAd("rv");
    ASSERT_TRUE(frames.Until("the second event", [&] { return events.Size() == 2; }));
    EXPECT_FALSE(sdk.IsRewardedAdReady("rv"));
    sdk.LoadRewardedAd("rv");  // the retry is the caller's
    ASSERT_TRUE(frames.Until("the rewarded ad", [&] { return sdk.IsRewardedAdReady("rv"); }));
    // Set between the load and the show; the revenue events of both shows below are expected to
    // name this network.
    sdk.SetFill("NetA", 0.01);
    sdk.ShowRewardedAd("rv", "level_end");
    // Two failed loads, then loaded, displayed, revenue, reward and hidden make seven. Waiting for
    // all of them keeps the next show from overlapping this one.
    ASSERT_TRUE(frames.Until("the seventh event", [&] { return events.Size() == 7; }));
    sdk.ShowRewardedAd("rv");  // spent: nothing ready
    sdk.LoadRewardedAd("rv");
    ASSERT_TRUE(frames.Until("the rewarded ad", [&] { return sdk.IsRewardedAdReady("rv"); }));
    // A failed reward does not fail the show: the ad is displayed, paid and hidden, with the
    // reward event left out. After the failed display (8) and the load (9) this brings the count
    // to twelve.
    sdk.Scripted().Queue("Reward", Outcome::Fail(0, "left early"));
    sdk.ShowRewardedAd("rv");
    ASSERT_TRUE(frames.Until("the twelfth event", [&] { return events.Size() == 12; }));
    EXPECT_EQ(events.events,
              (std::vector<std::string>{"load failed " + std::to_string(SdkNotInitialized), "load failed 204", "loaded",
                                        "displayed", "revenue NetA REWARDED level_end", "reward", "hidden",
                                        "display failed " + std::to_string(FullscreenAdNotReady), "loaded", "displayed",
                                        "revenue NetA REWARDED ", "hidden"}));
    EXPECT_EQ(events.threads.count(std::this_thread::get_id()), 0u);
    // The load before the start, the one without fill, the retry and the reload after the spent
    // ad: failed loads are recorded too.
    EXPECT_EQ(sdk.Log().Count("LoadRewarded"), 4u);
}

TEST_F(VendorWorkers, ABannerLoadsWhenCreatedAndPaysWhenShown) {
    using namespace Vendors::AdMediation;
    MediationSdk sdk;
    sdk.Scripted().SetDelay(0ms);
    AdEvents events;
    sdk.SetCallbacks(AdFormat::Banner, events.Callbacks());
    std::atomic<bool> ready{false};
    sdk.SetInitializedCallback([&](const SdkConfiguration&) { ready = true; });
    sdk.InitializeSdk();
    ASSERT_TRUE(frames.Until("the initialisation", [&] { return ready.load(); }));
    // No load is requested for the banner; creating it is what brings the first event.
    sdk.CreateBanner("banner", BannerPosition::BottomCenter);
    sdk.SetBannerWidth("banner", 320);
    ASSERT_TRUE(frames.Until("the first event", [&] { return events.Size() == 1; }));
    sdk.ShowBanner("banner");
    ASSERT_TRUE(frames.Until("the second event", [&] { return events.Size() == 2; }));
    // Searching backwards from position 0 can match only at the start, so this tests that the text
    // begins with "revenue".
    EXPECT_EQ(events.events[1].rfind("revenue", 0), 0u);
    const Rect layout = sdk.GetBannerLayout("banner");
    EXPECT_FLOAT_EQ(layout.width, 320);
    // The bottom edge of the banner lies on the bottom of the screen, so y is measured from the
    // top downwards.
    EXPECT_FLOAT_EQ(layout.y + layout.height, MediationSdk::ScreenHeight);
    // Asking for the layout of a banner that was never created throws instead of giving an empty
    // rectangle.
    EXPECT_THROW(sdk.GetBannerLayout("none"), std::invalid_argument);
}

}  // namespace
