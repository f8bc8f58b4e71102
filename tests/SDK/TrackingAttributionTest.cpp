/*
 * Drives AppsFlyerAPI against a scripted attribution SDK and checks what reaches the player's
 * marketing record, the event bus and the SDK's call log. Conversion data comes either through the
 * SDK's callback or by direct calls on the adapter, and frames are run before its effects are
 * checked. The stored status decides the outcome: an organic record can be upgraded, while a
 * non-organic one is kept. Event and revenue tests work in the other direction, comparing the
 * arguments recorded by the SDK with what was passed in.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Exception.h"
#include "Engine/Tasks/CancellationTokenSource.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/EventBus.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageCommon.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/AppsFlyerAPI.h"
#include "SaveTestSupport.h"

namespace {

using namespace std::chrono_literals;
using DadodeZOZ::Tracking::AppsFlyerAPI;
using DadodeZOZ::Tracking::AppsFlyerAttributionState;
using DadodeZOZ::Tracking::EventAppsFlyerAttributionUpdated;
using State = AppsFlyerAttributionState;

// Each text value is distinct, so two swapped fields would show. Several names change on the way
// into the record: media_source is stored as Network, ad as Creative and click_type as ClickLabel.
constexpr const char* NonOrganicData = R"({"af_status":"Non-organic","media_source":"ads_net","campaign":"spring",
    "adgroup":"g1","ad":"banner7","af_channel":"video","af_siteid":"site9","campaign_id":"c42","adset":"set3",
    "click_type":"tap","is_first_launch":true})";

// The adapter over an SDK of its own, with the player record of a full
// launch; conversion data arrives at once on the SDK's worker thread.
class TrackingAttributionTest : public SaveTesting::SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        LaunchFull();
        DadodeZOZ::Core::SDKUtil::MainThreadTask::Run();  // as the app hooks the queue at start
        // The SDK is created first because the adapter is built over a reference to it. The
        // recorder and the listener are attached before anything starts, so an early callback is
        // still counted.
        sdk = std::make_unique<Vendors::Attribution::AttributionSdk>();
        sdk->Scripted().SetDelay(0ms);
        api = std::make_shared<AppsFlyerAPI>(Config(), *sdk);
        api->SetAttributionRecorder([this] { ++recorded; });
        listener = DadodeZOZ::Core::EventBus::Subscribe<EventAppsFlyerAttributionUpdated>(
            [this](const EventAppsFlyerAttributionUpdated& e) { updates.push_back(e); });
    }
    void TearDown() override {
        api.reset();  // releases the receiver from the SDK
        // The SDK goes after the adapter that refers to it, and the base teardown runs last
        // because both were built on top of its launch.
        sdk.reset();
        SaveTest::TearDown();
    }
    static DadodeZOZ::Core::AppsFlyerConfigInfo Config() {
        DadodeZOZ::Core::AppsFlyerConfigInfo config;
        config.devKey = "dev-key";
        config.appID = "app-id";
        return config;
    }
    DadodeZOZ::Save::StorageMarketing& Marketing() {
        // The record is looked up afresh on each call, through whichever storage is installed at
        // that moment.
        return SaveTesting::InstalledStorage()->Get<DadodeZOZ::Save::StorageCommon>()->Marketing();
    }
    // Starts the SDK and runs frames until its callback was applied.
    void StartAndSettle() {
        api->Initialize();
        // A failed ASSERT_TRUE returns from this helper alone, so the calling test carries on and
        // may report further failures. The macro also requires the helper to return void.
        ASSERT_TRUE(frames.Until("the attribution callback", [&] { return api->AttributionCallbackCompleted(); }));
    }

    // Declared before api on purpose: members are destroyed in reverse order, so the adapter would
    // go before its SDK even without TearDown.
    std::unique_ptr<Vendors::Attribution::AttributionSdk> sdk;
    std::shared_ptr<AppsFlyerAPI> api;
    DadodeZOZ::Core::EventBus::ListenerPtr listener;
    std::vector<EventAppsFlyerAttributionUpdated> updates;
    // Counts calls of the attribution recorder, separately from the events collected in updates.
    int recorded = 0;
};

TEST_F(TrackingAttributionTest, NonOrganicDataOnTheWorkerThreadUpgradesAnOrganicRecord) {
    Marketing().SetAfStatus("Organic");
    // The data is set before the start because the delay is zero and the callback may come at
    // once.
    sdk->SetConversionData(NonOrganicData);
    StartAndSettle();

    const auto init = sdk->Log().Calls("InitSdk");
    ASSERT_EQ(init.size(), 1u);
    EXPECT_EQ(init[0].Argument("devKey"), "dev-key");
    EXPECT_EQ(init[0].Argument("appId"), "app-id");
    EXPECT_EQ(sdk->Log().Count("StartSdk"), 1u);

    DadodeZOZ::Save::StorageMarketing& m = Marketing();
    EXPECT_EQ(m.Network(), "ads_net");
    EXPECT_EQ(m.Campaign(), "spring");
    EXPECT_EQ(m.AdGroup(), "g1");
    EXPECT_EQ(m.Creative(), "banner7");
    EXPECT_EQ(m.AfChannel(), "video");
    EXPECT_EQ(m.AfSiteId(), "site9");
    EXPECT_EQ(m.CampaignId(), "c42");
    EXPECT_EQ(m.AdSet(), "set3");
    EXPECT_EQ(m.ClickLabel(), "tap");
    EXPECT_EQ(m.AfStatus(), "Non-organic");
    EXPECT_EQ(api->AttributionState(), State::NonOrganic);
    EXPECT_EQ(api->LastAttributionError(), "");
    EXPECT_EQ(recorded, 1);
    ASSERT_EQ(updates.size(), 1u);
    // The previous state comes from the Organic status stored at the top of the test, as this
    // adapter had received no data before.
    EXPECT_EQ(updates[0].PreviousState, State::Organic);
    EXPECT_EQ(updates[0].CurrentState, State::NonOrganic);
    EXPECT_TRUE(updates[0].ClassificationChanged);
}

TEST_F(TrackingAttributionTest, NonOrganicRecordIsNeverDowngraded) {
    Marketing().SetAfStatus("Non-organic");
    Marketing().SetCampaign("kept");
    sdk->SetConversionData(R"({"af_status":"Organic","campaign":"other"})");
    StartAndSettle();

    EXPECT_EQ(Marketing().Campaign(), "kept");
    EXPECT_EQ(Marketing().AfStatus(), "Non-organic");
    // Keeping the old record still counts as a finished attribution: the recorder runs and an
    // update is published, with equal states and ClassificationChanged false. Listeners that care
    // about a change must check that flag.
    EXPECT_EQ(recorded, 1);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].PreviousState, State::NonOrganic);
    EXPECT_EQ(updates[0].CurrentState, State::NonOrganic);
    EXPECT_FALSE(updates[0].ClassificationChanged);
}

TEST_F(TrackingAttributionTest, StatusIsReadTrimmedIgnoringCaseAndBlankValuesLeaveFields) {
    Marketing().SetCampaign("kept");
    // Covers three kinds of value in one call: a status with stray spaces and mixed case is stored
    // as Non-organic, a blank campaign does not overwrite kept, and a null adset leaves the field
    // empty.
    api->ApplyConversionData({{"af_status", "  non-ORGANIC "}, {"campaign", "   "}, {"adset", std::nullopt}});
    Frames(1);
    EXPECT_EQ(Marketing().AfStatus(), "Non-organic");
    EXPECT_EQ(Marketing().Campaign(), "kept");
    EXPECT_EQ(Marketing().AdSet(), "");
    EXPECT_TRUE(api->AttributionCallbackCompleted());
}

// A failure still completes the callback, so that code waiting for attribution is not held up, but
// it publishes no update and stores no status.
TEST_F(TrackingAttributionTest, FailuresCompleteWithTheirTextAndTouchNothing) {
    const struct {
        const char* name;
        std::function<void(AppsFlyerAPI&)> act;
        std::string error;
    } cases[] = {
        {"unknown status",
         [](AppsFlyerAPI& a) {
             a.ApplyConversionData({{"af_status", "paid"}});
         },
         "ConversionData is missing a recognized af_status"},
        {"not JSON", [](AppsFlyerAPI& a) { a.OnConversionDataSuccess("{oops"); }, "ConversionData parse error: "},
        {"empty data", [](AppsFlyerAPI& a) { a.OnConversionDataSuccess(""); }, "ConversionData could not be parsed"},
        {"SDK error", [](AppsFlyerAPI& a) { a.OnConversionDataFail("network\ndown"); }, "network down"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new adapter for each case starts with no error and an incomplete callback, so a result
        // cannot leak from the previous case. It has no recorder attached, which is why recorded
        // is not checked here.
        api = std::make_shared<AppsFlyerAPI>(Config(), *sdk);
        c.act(*api);
        Frames(1);
        EXPECT_TRUE(api->AttributionCallbackCompleted());
        // Calling rfind with position 0 tests for a prefix. The parse error ends in the parser's
        // own words, so only its start is compared; the line break in the SDK error has become a
        // space.
        EXPECT_EQ(api->LastAttributionError().rfind(c.error, 0), 0u) << api->LastAttributionError();
        EXPECT_EQ(Marketing().AfStatus(), "");
    }
    EXPECT_TRUE(updates.empty());
}

TEST_F(TrackingAttributionTest, ScriptedSdkFailureIsSummarised) {
    sdk->Scripted().Queue("ConversionData",
                          Vendors::Outcome::Fail(3, std::string(100, 'a') + "\r\n" + std::string(100, 'b')));
    StartAndSettle();
    // The carriage return and the line feed each become one space. The text is then cut at 160
    // characters, 100 + 2 + 58, and three dots are added, which gives the 163 checked below.
    EXPECT_EQ(api->LastAttributionError(), std::string(100, 'a') + "  " + std::string(58, 'b') + "...");
    EXPECT_EQ(api->LastAttributionError().size(), 163u);
    // Text made up of whitespace alone would leave nothing to show, so a fixed message takes its
    // place.
    EXPECT_EQ(AppsFlyerAPI::SummarizeError("  \n "), "Unknown AppsFlyer attribution error");
    EXPECT_TRUE(updates.empty());
}

TEST_F(TrackingAttributionTest, WaitTimesOutToUnknownInScaledTime) {
    Engine::CancellationTokenSource caller;
    auto wait = api->WaitForAttributionAsync(5s, caller.Token());
    // Nine frames of 0.5 make 4.5 seconds, short of the 5 second limit. The three further frames
    // bring the total to 6, past the limit with room to spare.
    Frames(9, 0.5f);
    EXPECT_FALSE(wait.IsCompleted());
    Frames(3, 0.5f);
    ASSERT_TRUE(wait.IsCompletedSuccessfully());
    // A timeout is an ordinary result, Unknown, and not an exception; a cancelled wait ends
    // differently, as the next test shows.
    EXPECT_EQ(wait.Result(), State::Unknown);
}

TEST_F(TrackingAttributionTest, WaitEndsWithTheCallersCancellationOrTheAttribution) {
    Engine::CancellationTokenSource caller;
    auto cancelled = api->WaitForAttributionAsync(5s, caller.Token());
    caller.Cancel();
    Frames(2);
    ASSERT_TRUE(cancelled.IsCompleted());
    // Cancellation by the caller is stored in the task as an exception, so it is taken out and
    // rethrown here to check its type.
    EXPECT_THROW(std::rethrow_exception(cancelled.Exception()), Engine::OperationCanceledException);

    auto applied = api->WaitForAttributionAsync(5s, {});
    // The wait is already pending when the data arrives, so this covers waking a waiter, in
    // contrast to the immediate answer below.
    api->ApplyConversionData({{"af_status", "Non-organic"}});
    Frames(2);
    ASSERT_TRUE(applied.IsCompletedSuccessfully());
    EXPECT_EQ(applied.Result(), State::NonOrganic);
    // A later launch with the stored attribution answers at once.
    auto later = std::make_shared<AppsFlyerAPI>(Config(), *sdk)->WaitForAttributionAsync(5s, {});
    // No frames run before this check, so the task must be complete when it is returned. The new
    // adapter has received no data itself and can answer only from the stored record.
    ASSERT_TRUE(later.IsCompletedSuccessfully());
    EXPECT_EQ(later.Result(), State::NonOrganic);
}

TEST_F(TrackingAttributionTest, PurchaseEventsCarryTheRevenueKeysAndBadInfoSendsNothing) {
    api->TrackEvent("purchase", R"({"price":0.99,"currency":"USD","transactionId":"t-1","n":{"a":1}})");
    api->TrackEvent("level_up", DadodeZOZ::Tracking::TrackingParams{{"level", std::int64_t{3}}, {"price", "1"}});
    api->TrackEvent("broken", "[1,2]");
    api->TrackEvent("broken", "{nope");
    const auto sent = sdk->Log().Calls("SendEvent");
    // Of four calls two are sent: an array and malformed JSON are both rejected and logged, since
    // event info has to be a JSON object.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].Argument("value.price"), "0.99");
    // The revenue keys are added beside the originals and do not replace them: price stays and is
    // repeated as af_revenue, and transactionId supplies af_order_id.
    EXPECT_EQ(sent[0].Argument("value.af_revenue"), "0.99");
    EXPECT_EQ(sent[0].Argument("value.af_currency"), "USD");
    EXPECT_EQ(sent[0].Argument("value.af_order_id"), "t-1");
    // A nested object is passed on as compact JSON text, because the SDK receives flat values.
    EXPECT_EQ(sent[0].Argument("value.n"), R"({"a":1})");
    EXPECT_EQ(sent[1].Argument("value.level"), "3");
    // The level_up event has a price as well, here the string 1, yet gets no revenue key, so it is
    // not reported as income.
    EXPECT_FALSE(sent[1].HasArgument("value.af_revenue"));
    EXPECT_TRUE(Logged("[AppsFlyerAPI] Error: "));
}

TEST_F(TrackingAttributionTest, AdRevenueAndUserId) {
    api->TrackAdRevenue(-0.01, "USD", "net", "unit", "place");
    api->TrackAdRevenue(0.5, "USD", "", "", "");
    api->TrackAdRevenue(0.25, "EUR", "net", "unit", "");
    api->SetCustomerUserId("");
    api->SetCustomerUserId("player-7");
    const auto revenue = sdk->Log().Calls("LogAdRevenue");
    // Three reports give two calls: the negative amount is dropped, while the one with empty names
    // is sent.
    ASSERT_EQ(revenue.size(), 2u);
    EXPECT_EQ(revenue[0].Argument("monetizationNetwork"), "");
    EXPECT_EQ(revenue[0].Argument("mediationNetwork"), "MAX");
    EXPECT_EQ(revenue[0].Argument("revenue"), "0.5");
    // With neither a unit nor a placement there are no extra parameters at all. In the next report
    // the unit is present and the empty placement is left out.
    EXPECT_EQ(revenue[0].Argument("additionalParameters"), "none");
    EXPECT_EQ(revenue[1].Argument("extra.ad_unit"), "unit");
    EXPECT_FALSE(revenue[1].HasArgument("extra.placement"));
    // The empty id is not forwarded, so the single recorded call carries player-7.
    ASSERT_EQ(sdk->Log().Count("SetCustomerUserId"), 1u);
    EXPECT_EQ(sdk->Log().Calls("SetCustomerUserId")[0].Argument("userId"), "player-7");
    // Compares two successive calls: the id must stay the same from one to the next, whatever its
    // value.
    EXPECT_EQ(api->GetAppsFlyerId(), api->GetAppsFlyerId());
}

TEST_F(TrackingAttributionTest, PurchaseReceiptAndOrderIdNeverReachTheSdk) {
    api->TrackEvent(
        "iap_success",
        DadodeZOZ::Tracking::TrackingParams{
            {"iap_product_id", "gems"}, {"price", 0.99}, {"order_id", "GPA.1234"}, {"store_receipt", "receipt-blob"}});
    const auto sent = sdk->Log().Calls("SendEvent");
    ASSERT_EQ(sent.size(), 1u);
    // The revenue is still derived from price although order_id and store_receipt are held back.
    // Note the contrast with transactionId in the purchase test, which is passed on as
    // af_order_id.
    EXPECT_EQ(sent[0].Argument("value.af_revenue"), "0.99");
    EXPECT_FALSE(sent[0].HasArgument("value.order_id"));
    EXPECT_FALSE(sent[0].HasArgument("value.store_receipt"));
}

}  // namespace
