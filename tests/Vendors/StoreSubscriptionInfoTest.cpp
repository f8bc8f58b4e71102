// The store stand-in's subscription information: dates as UTC readings
// without a zone, a listing whose expiry the store cannot tell, and receipts
// that name the platform store by default.
#include <nlohmann/json.hpp>

#include "Vendors/Store/StoreClient.h"
#include "tests/Vendors/VendorTestSupport.h"

namespace {

using namespace VendorTests;
using namespace Vendors::Store;

// Answering Complete confirms a purchase as it is delivered, and the running count lets the test
// wait for each of its two purchases in turn.
struct Confirming : StoreListener {
    bool initialized = false;
    int delivered = 0;
    void OnInitialized() override { initialized = true; }
    void OnInitializeFailed(InitializationFailureReason, const std::string&) override {}
    ProcessingResult ProcessPurchase(const Product&) override {
        ++delivered;
        return ProcessingResult::Complete;
    }
    void OnPurchaseFailed(const Product&, const PurchaseFailureDescription&) override {}
};

class VendorStoreSubscriptions : public EngineFixture {};

TEST_F(VendorStoreSubscriptions, DatesAreUtcReadingsAndAnUntoldExpiryIsUnsupported) {
    // The store's clock stands still at 06:00 UTC on 1 May 2026, so the expected dates can be
    // compared exactly.
    const auto now = std::chrono::sys_days{std::chrono::year{2026} / 5 / 1} + std::chrono::hours(6);
    StoreClient store;
    store.Scripted().SetDelay(0ms);
    store.SetClock([&] { return now; });
    Listing monthly;
    monthly.id = "vip_month";
    monthly.type = ProductType::Subscription;
    // Copied before the changes below, so the two listings share their type and period and differ
    // in the id and in whether the expiry is told.
    Listing untold = monthly;
    untold.id = "vip_old";
    untold.reportsExpiry = false;
    store.SetCatalog({monthly, untold});
    Confirming listener;
    store.Initialize(&listener, {{"vip_month", ProductType::Subscription}, {"vip_old", ProductType::Subscription}});
    ASSERT_TRUE(frames.Until("the initialisation", [&] { return listener.initialized; }));
    store.InitiatePurchase("vip_month", "p1");
    ASSERT_TRUE(frames.Until("the first delivery", [&] { return listener.delivered == 1; }));
    store.InitiatePurchase("vip_old", "p2");
    ASSERT_TRUE(frames.Until("the second delivery", [&] { return listener.delivered == 2; }));

    const auto info = store.GetSubscriptionInfo("vip_month");
    ASSERT_TRUE(info);
    // The same calendar reading as the clock, typed as local time because a StoreDate has no zone.
    // On a machine two hours ahead of UTC the purchase date must still read 06:00, not 08:00.
    const StoreDate reading{std::chrono::local_days{std::chrono::year{2026} / 5 / 1} + std::chrono::hours(6)};
    EXPECT_EQ(info->purchaseDate, reading);
    EXPECT_EQ(info->expireDate, reading + monthly.subscriptionPeriod);
    EXPECT_EQ(info->cancelDate, NoStoreDate);
    EXPECT_EQ(info->isExpired, Result::False);

    const auto old = store.GetSubscriptionInfo("vip_old");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->isSubscribed, Result::True);
    // Result has a third value beside True and False: with no expiry to compare with the clock,
    // the answer is Unsupported, though the subscription still counts as subscribed.
    EXPECT_EQ(old->isExpired, Result::Unsupported);
    EXPECT_EQ(old->expireDate, NoStoreDate);

    // This store was built without options, so the name in the receipt is the default one.
    const auto receipt = nlohmann::json::parse(store.WithId("vip_month")->receipt);
    EXPECT_EQ(receipt["Store"], "GooglePlay");
}

}  // namespace
