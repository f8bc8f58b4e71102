// The subscription group: which products it buys, how it buys them, and
// which of them the player is subscribed to.
#include "IAPSubscriptionTestSupport.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/Subscription/SubscriptionGroup.h"

namespace {

using namespace SubscriptionTesting;

TEST_F(SubscriptionTest, TheGroupBuysItsProductsWithThePaymentIdAndAnswersFromRecordAndStore) {
    IAP::SubscriptionGroup group(store.get(), {"vip_year", "vip_month"});
    EXPECT_TRUE(group.IsSubscriptionGroupProductId("vip_month"));
    EXPECT_FALSE(group.IsSubscriptionGroupProductId("vip_old"));

    group.BuySubscription(*store->WithId("vip_month"), "payment-7");
    ASSERT_TRUE(frames.Until("the first delivery", [this] { return listener.delivered == 1; }));
    const auto purchases = store->Log().Calls("InitiatePurchase");
    ASSERT_EQ(purchases.size(), 1u);
    EXPECT_EQ(purchases[0].Argument("productId"), "vip_month");
    EXPECT_EQ(purchases[0].Argument("payload"), "payment-7");

    EXPECT_FALSE(group.IsSubscribedTo("vip_month")) << "no stored record yet";
    EXPECT_FALSE(group.CurrentSubscriptionId());
    keeper->SyncLocalSubscriptionState();
    EXPECT_TRUE(group.IsSubscribedTo("vip_month"));
    EXPECT_EQ(group.CurrentSubscriptionId(), "vip_month");
    EXPECT_FALSE(group.IsSubscribedTo("vip_year")) << "no receipt";
    EXPECT_FALSE(group.IsSubscribedTo(std::optional<Store::Product>()));

    store->CancelSubscription("vip_month");
    storeNow += Month + 1h;  // ended; the record stays until the next sync
    EXPECT_FALSE(group.IsSubscribedTo("vip_month"));
}

}  // namespace
