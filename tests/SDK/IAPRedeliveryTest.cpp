// The store delivering a purchase again: during its verification (a restore,
// a store that delivers on resume) it starts nothing and ends no other flow;
// an owned non-consumable it confirmed long ago only stays owned.
#include <string>
#include <vector>

#include "IAPTestSupport.h"

namespace IAPTesting {
namespace {

using Strings = std::vector<std::string>;

class IAPRedeliveryTest : public IAPTest {
protected:
    void SetUp() override {
        IAPTest::SetUp();
        Core::EventBus::Subscribe<IAP::UnfulfilledPaymentPending>(
            [this](const IAP::UnfulfilledPaymentPending& e) { announced.push_back(e.data->ProductId); });
    }

    // A restore, answered.
    Strings Restore(const std::shared_ptr<IAP::IAPImpl>& iap) {
        Strings restored;
        bool answered = false;
        iap->RestorePurchases([&](const Strings& ids) {
            restored = ids;
            answered = true;
        });
        EXPECT_TRUE(framesOfNoTime.Until("the restore's answer", [&] { return answered; }));
        return restored;
    }

    Strings announced;  // game product ids
};

TEST_F(IAPRedeliveryTest, ADeliveryDuringVerifyStartsNoSecondVerifyAndEndsNoOtherFlow) {
    auto iap = StartOnFrames();
    ASSERT_EQ(Control({{"faults", {{{"path", "/v1/payment/verify"}, {"answerDelayMs", 600000}, {"times", 1}}}}}), 200);
    auto noAds = Purchase(iap, NoAds);
    // The host has verified the purchase; its answer is held.
    ASSERT_TRUE(framesOfNoTime.Until("the verified order",
                                     [&] { return !Orders().empty() && Orders()[0]["status"] == "Verified"; }));

    EXPECT_EQ(Restore(iap), Strings{NoAds});
    StepFrames(2000);  // what the delivery may have set going
    auto gems = Purchase(iap, GameGems);
    ASSERT_EQ(Control({{"releaseHeldAnswers", true}}), 200);
    AwaitOnFrames(noAds);
    AwaitOnFrames(gems);
    ASSERT_TRUE(framesOfNoTime.Until("the purchase's end", [&] { return !iap->IsPurchaseInProgress(); }));

    EXPECT_EQ(Posts("verify"), 1u) << "one verify per transaction at a time";
    EXPECT_EQ(noAds->calls, 1);
    EXPECT_TRUE(noAds->success);
    EXPECT_EQ(noAds->productId, NoAds);
    EXPECT_EQ(gems->calls, 1);
    EXPECT_FALSE(gems->success);
    EXPECT_EQ(gems->productId, GameGems) << "each caller hears of its own product";
    EXPECT_EQ(gems->reason, FailureReason::DuplicateTransaction);
    EXPECT_EQ(Grants().size(), 1u);
    EXPECT_EQ(Transactions()[0].confirms, 1);

    auto again = Purchase(iap, GameGems);
    AwaitOnFrames(again);
    EXPECT_TRUE(again->success);
    EXPECT_EQ(again->productId, GameGems);
}

TEST_F(IAPRedeliveryTest, ARestoreOfAnOwnedNonConsumableOnlyKeepsItOwned) {
    auto iap = StartOnFrames();
    auto bought = Purchase(iap, NoAds);
    AwaitOnFrames(bought);
    ASSERT_TRUE(bought->success);
    iap = RestartOnFrames();  // the store delivers nothing: the purchase is confirmed
    Engine::Console::Capture capture;

    EXPECT_EQ(Restore(iap), Strings{NoAds});
    StepFrames(2000);

    EXPECT_TRUE(iap->HasOwnedProduct(NoAds));
    EXPECT_EQ(Posts("prepare"), 1u);
    EXPECT_EQ(Posts("verify"), 1u);
    EXPECT_EQ(Posts("check"), 0u);
    EXPECT_TRUE(announced.empty());
    EXPECT_EQ(iap->Journal().Count(), 0u);
    ASSERT_EQ(Transactions().size(), 1u);
    EXPECT_EQ(Transactions()[0].confirms, 1);
    EXPECT_FALSE(capture.Contains("failed", Engine::LogType::Error));
}

}  // namespace
}  // namespace IAPTesting
