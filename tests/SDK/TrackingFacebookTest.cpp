/*
 * Checks what the Facebook adapter passes on to the social SDK by reading the SDK's call log.
 * Nothing goes out until the SDK has been initialised, which most tests do first through a shared
 * helper. Events then arrive with their parameters, while purchases come in as JSON text and are
 * forwarded, skipped or logged as errors depending on their content.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/FacebookAPI.h"
#include "SDKTestSupport.h"

namespace {

using namespace std::chrono_literals;
using DadodeZOZ::Tracking::FacebookAPI;
using DadodeZOZ::Tracking::TrackingParams;

class TrackingFacebookTest : public SDKTestSupport::SDKCoreTest {
protected:
    // The social login's initialisation, answered at once on the SDK's thread.
    void InitializeSdk() {
        sdk.Scripted().Set("Init", Vendors::Outcome::Answer().After(0ms).On(Vendors::Delivery::SdkThread));
        sdk.Init(nullptr, nullptr);
        ASSERT_TRUE(frames.Settle());
        ASSERT_TRUE(sdk.IsInitialized());
    }

    // Declared before the adapter, which is built on it and must be destroyed first.
    Vendors::SocialLogin::SocialSdk sdk;
    FacebookAPI api{sdk};
};

TEST_F(TrackingFacebookTest, NothingIsSentBeforeTheSdkIsInitialised) {
    api.TrackEvent("level_up", {});
    api.TrackPurchase(R"({"price":0.99,"currency":"USD","isTest":false})");
    EXPECT_EQ(sdk.Log().Count("LogAppEvent"), 0u);
    EXPECT_EQ(sdk.Log().Count("LogPurchase"), 0u);
}

TEST_F(TrackingFacebookTest, AppEventsWithAndWithoutParameters) {
    InitializeSdk();
    api.TrackEvent("plain", {});
    api.TrackEvent("rich", TrackingParams{{"n", std::int32_t{5}}, {"none", std::monostate{}}, {"s", "x"}});
    const auto events = sdk.Log().Calls("LogAppEvent");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_FALSE(events[0].HasArgument("valueToSum"));
    // The call with parameters carries a sum of 0, while the plain call has no such argument at
    // all. A parameter without a value is left out, not sent as empty text.
    EXPECT_EQ(events[1].Argument("valueToSum"), "0");
    EXPECT_EQ(events[1].Argument("param.n"), "5");
    EXPECT_EQ(events[1].Argument("param.s"), "x");
    EXPECT_FALSE(events[1].HasArgument("param.none"));
}

TEST_F(TrackingFacebookTest, PurchasesNeedAnAmountACurrencyAndNoTest) {
    InitializeSdk();
    // Price and test flag are accepted as text too: "0.99" and "False" work like 0.99 and false.
    api.TrackPurchase(
        R"({"price":"0.99","currency":"USD","isTest":"False","transactionId":"t-1","productId":"gems","receipt":"r"})");
    // Well-formed purchases that do not qualify are skipped: a test purchase, an amount of zero
    // and one without a currency.
    for (const char* skipped : {R"({"price":0.99,"currency":"USD","isTest":true})", R"({"price":0,"currency":"USD"})",
                                R"({"price":0.99,"currency":""})"})
        api.TrackPurchase(skipped);
    const auto purchases = sdk.Log().Calls("LogPurchase");
    ASSERT_EQ(purchases.size(), 1u);
    EXPECT_EQ(purchases[0].Argument("amount"), "0.99");
    EXPECT_EQ(purchases[0].Argument("currency"), "USD");
    EXPECT_EQ(purchases[0].Argument("param.transactionId"), "t-1");
    EXPECT_EQ(purchases[0].Argument("param.productId"), "gems");
    EXPECT_FALSE(purchases[0].HasArgument("param.receipt"));
}

TEST_F(TrackingFacebookTest, BadPurchaseInfoIsLogged) {
    InitializeSdk();
    // Broken JSON, a price that is no number and a test flag that is neither true nor false each
    // have to give exactly one error, and no exception may leave the call.
    for (const char* bad :
         {"{nope", R"({"price":"cheap","currency":"USD"})", R"({"price":1,"currency":"USD","isTest":"maybe"})"}) {
        SCOPED_TRACE(bad);
        const std::size_t before = Errors().size();
        api.TrackPurchase(bad);
        ASSERT_EQ(Errors().size(), before + 1);
        // rfind from position 0 can match only at the start, so this tests the prefix.
        EXPECT_EQ(Errors().back().rfind("Facebook Track Purchase is ", 0), 0u);
    }
    EXPECT_EQ(sdk.Log().Count("LogPurchase"), 0u);
}

TEST_F(TrackingFacebookTest, PurchaseReceiptAndOrderIdNeverReachTheSdk) {
    InitializeSdk();
    api.TrackEvent(
        "iap_success",
        TrackingParams{
            {"iap_product_id", "gems"}, {"price", 0.99}, {"order_id", "GPA.1234"}, {"store_receipt", "receipt-blob"}});
    const auto events = sdk.Log().Calls("LogAppEvent");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Argument("param.iap_product_id"), "gems");
    // Searches the values of all arguments, so a receipt passed on under another name would be
    // found as well.
    for (const auto& [name, value] : events[0].arguments) {
        EXPECT_EQ(value.find("receipt-blob"), std::string::npos) << name;
        EXPECT_EQ(value.find("GPA.1234"), std::string::npos) << name;
    }
}

}  // namespace
