// Recovery of purchases that outlived their flow: the game logic's
// VerifyUnfulfilledPayment, orphan purchases the store delivers on its own,
// and the announcement of pending ones every 60 s.
#include "IAPTestSupport.h"

namespace IAPTesting {
namespace {

// Leaves purchases unfinished in different ways (a cancelled purchase, failing verifies, a
// purchase made elsewhere), then asks for their recovery and checks the answer, the journal and
// the grants. The fixture listens for UnfulfilledPaymentPending and collects the product ids in
// `announced`, which the orphan cases use to tell a silent entry from an announced one. A case
// sets up its faults or scripted outcomes before the step that consumes them. Journal lookups go
// by the store's product id, while answers carry the id held in the entry, usually the game's.
class IAPRecoveryTest : public IAPTest {
protected:
    void SetUp() override {
        IAPTest::SetUp();
        Core::EventBus::Subscribe<IAP::UnfulfilledPaymentPending>(
            [this](const IAP::UnfulfilledPaymentPending& e) { announced.push_back(e.data->ProductId); });
    }

    // The pending entries announced, by game product id.
    std::vector<std::string> announced;
};

TEST_F(IAPRecoveryTest, EachRefusalAnswersAtOnceWithItsReason) {
    auto iap = LaunchService();
    // Asked before the store is initialised. The call count is checked with no frame in between,
    // so the refusal must come from within the call itself.
    auto early = Recover(iap, GameGems);
    EXPECT_EQ(early->calls, 1);
    EXPECT_EQ(early->reason, FailureReason::SignatureInvalid);
    InitStore(iap);

    // The store is ready now but the journal is empty; the reason is the same as before
    // initialisation.
    auto empty = Recover(iap, GameGems);
    EXPECT_EQ(empty->calls, 1);
    EXPECT_EQ(empty->reason, FailureReason::SignatureInvalid);
    EXPECT_EQ(empty->productId, GameGems);

    Store().Scripted().Queue("Purchase", Vendors::Outcome::Fail(4, "cancelled"));
    Await(Purchase(iap, GameGems));  // a PREPARED entry without a receipt
    // The entry exists but has no receipt to verify, which gives Unknown rather than the
    // SignatureInvalid of an empty journal.
    auto noReceipt = Recover(iap);
    EXPECT_EQ(noReceipt->calls, 1);
    EXPECT_EQ(noReceipt->reason, FailureReason::Unknown);

    // The 300 ms delay holds the purchase open long enough for a recovery to run into it.
    Store().Scripted().Queue("Purchase", Vendors::Outcome::Answer().After(std::chrono::milliseconds(300)));
    auto running = Purchase(iap, Coins);
    ASSERT_TRUE(frames.Until("the purchase under way", [&] { return iap->IsPurchaseInProgress(); }));
    auto busy = Recover(iap);
    EXPECT_EQ(busy->calls, 1);
    EXPECT_EQ(busy->reason, FailureReason::DuplicateTransaction);
    // Lets the delayed purchase finish before the fixture is torn down.
    Await(running);
}

TEST_F(IAPRecoveryTest, TheFirstEntryWithAReceiptIsRecoveredUnlessAProductIsNamed) {
    auto iap = Start();
    const nlohmann::json internal = {{"errCode", "Internal"}};
    // The store purchases succeed and only their verifies fail, so both entries stay in the
    // journal with a receipt, which is what makes them recoverable.
    ScriptVerify(
        nlohmann::json::array({internal, internal, internal, internal, internal, internal, internal, internal}));
    Await(Purchase(iap, GameGems));
    Await(Purchase(iap, Coins));
    ASSERT_EQ(iap->Journal().Count(), 2u);

    // Coins was bought second, so recovering it first shows that a named product overrides journal
    // order.
    auto named = Recover(iap, Coins);
    Await(named);
    EXPECT_TRUE(named->success);
    EXPECT_EQ(named->productId, Coins);
    ASSERT_TRUE(iap->Journal().Find(Gems));
    EXPECT_FALSE(iap->Journal().Find(Coins));

    auto first = Recover(iap);
    Await(first);
    EXPECT_TRUE(first->success);
    EXPECT_EQ(first->productId, GameGems);
    // One grant per purchase: the failed verifies before the recoveries granted nothing.
    EXPECT_EQ(Grants().size(), 2u);
}

TEST_F(IAPRecoveryTest, AnOrphanWhosePrepareFailsIsKeptAndAnnouncedAtTheNextTick) {
    PurchaseElsewhere(Gems);
    // times 1 fails only the first prepare, the orphan's own; the prepare made by the recovery
    // further down goes through.
    ASSERT_EQ(Control({{"faults", {{{"path", "/v1/payment/prepare"}, {"errCode", 13}, {"times", 1}}}}}), 200);
    Engine::Console::Capture capture;

    auto iap = Start();
    ASSERT_TRUE(frames.Until("the journal entry", [&] { return iap->Journal().Count() == 1; }));
    // A few more frames, so that an announcement made right after journalling would show in the
    // check that `announced` is empty.
    frames.For(0.03);

    const auto entry = iap->Journal().Find(Gems);
    ASSERT_TRUE(entry);
    // An empty payment id marks an entry the host has not prepared. The receipt is kept with it,
    // as recovery needs it.
    EXPECT_EQ(entry->PaymentId, "");
    EXPECT_TRUE(entry->pending);
    EXPECT_FALSE(entry->Receipt.empty());
    EXPECT_TRUE(announced.empty());
    EXPECT_TRUE(capture.Contains("IAPManager: prepare orphan purchase failed, kept pending productId = gems.small",
                                 Engine::LogType::Warning));

    // A single step of 61 s crosses the 60 s interval once, hence exactly one announcement.
    Engine::Application::StepFrame(61.0f);  // the 60 s announcement
    ASSERT_EQ(announced.size(), 1u);
    // The orphan did not start from a game purchase, so its entry is announced under the store's
    // id, Gems, and not GameGems.
    EXPECT_EQ(announced[0], Gems);

    auto recovered = Recover(iap, Gems);
    Await(recovered);
    EXPECT_TRUE(recovered->success);
    // With no payment id to verify against, recovery has to prepare again first; this line shows
    // it took that path.
    EXPECT_TRUE(capture.Contains("尝试重新准备并验证Product : gems.small"));
    EXPECT_EQ(Grants().size(), 1u);
    EXPECT_EQ(Transactions()[0].confirms, 1);
}

TEST_F(IAPRecoveryTest, AnOrphanOfAProductWithAnEntryKeepsThatEntrysPaymentAndStatus) {
    auto iap = Start();
    Store().Scripted().Queue("Purchase", Vendors::Outcome::Fail(4, "cancelled"));
    Await(Purchase(iap, GameGems, "kept"));
    // A copy, because the journal it comes from belongs to the service that Relaunch replaces.
    const auto prepared = *iap->Journal().Find(Gems);
    Relaunch();
    PurchaseElsewhere(Gems);

    iap = Start();

    const auto entry = iap->Journal().Find(Gems);
    ASSERT_TRUE(entry);
    // The delivery is merged into the existing entry: payment id, status and game product id stay,
    // while the transaction id comes from the new delivery.
    EXPECT_EQ(entry->PaymentId, prepared.PaymentId);
    EXPECT_EQ(entry->Status, PaymentStatus::PREPARED);
    EXPECT_EQ(entry->ProductId, GameGems);
    EXPECT_EQ(entry->TransactionId, Transactions()[0].transactionId);
    EXPECT_TRUE(entry->pending);
    EXPECT_EQ(iap->GetUserData(GameGems), "kept");

    auto recovered = Recover(iap);
    Await(recovered);
    EXPECT_TRUE(recovered->success);
    EXPECT_EQ(recovered->productId, GameGems);
    ASSERT_EQ(Grants().size(), 1u);
    // The grant is booked on the payment prepared before the relaunch, so no second payment was
    // opened for it.
    EXPECT_EQ(Grants()[0]["paymentId"], prepared.PaymentId);
}

// An orphan whose store receipt is not UTF-8 goes into the journal with its
// bad bytes replaced, and later purchases still commit.
TEST_F(IAPRecoveryTest, AReceiptThatIsNotUtf8IsJournalledWithItsBadBytesReplaced) {
    auto iap = StartOnFrames();
    IAP::StoreProduct delivered = *iap->GetProduct(GameGems);
    delivered.hasReceipt = true;
    delivered.transactionId = "GPA.outside-1";
    // 0xE9 is é in Latin-1. Followed by a quote it is an incomplete UTF-8 sequence, so the receipt
    // is not valid text.
    delivered.receipt =
        std::string(R"({"Store":"GooglePlay","TransactionID":"GPA.outside-1","Payload":"caf)") + "\xe9" + R"("})";

    iap->ProcessPurchase(delivered);  // as the store delivers a purchase made elsewhere
    ASSERT_TRUE(framesOfNoTime.Until("the announcement", [&] { return !announced.empty(); }));

    // EF BF BD is U+FFFD, the replacement character: one bad byte becomes three, and the rest of
    // the receipt is unchanged.
    const std::string replaced =
        std::string(R"({"Store":"GooglePlay","TransactionID":"GPA.outside-1","Payload":"caf)") + "\xef\xbf\xbd" +
        R"("})";
    ASSERT_TRUE(iap->Journal().Find(Gems));
    EXPECT_EQ(iap->Journal().Find(Gems)->Receipt, replaced);
    // A second journal loaded from storage shows that the replaced text was committed and not just
    // held in memory.
    IAP::UnfulfilledPayments stored;
    stored.Load();
    ASSERT_TRUE(stored.Find(Gems));
    EXPECT_EQ(stored.Find(Gems)->Receipt, replaced);
    auto coins = Purchase(iap, Coins);
    AwaitOnFrames(coins);
    EXPECT_TRUE(coins->success);
}

TEST_F(IAPRecoveryTest, AnOrphanSubscriptionIsNotVerifiedButSyncsTheSubscriptions) {
    PurchaseElsewhere(Vip, Vendors::Store::ProductType::Subscription);
    int subscribed = 0;
    // The listener captures a local by reference, so it is unsubscribed before the test returns.
    auto listener = Core::EventBus::Subscribe<IAP::EventSubscriptionSubscribed>(
        [&](const IAP::EventSubscriptionSubscribed&) { ++subscribed; });

    auto iap = Start();

    // Nothing is journalled and no prepare is posted; the subscription arrives through the sync,
    // seen as one subscribed event.
    EXPECT_EQ(iap->Journal().Count(), 0u);
    EXPECT_EQ(Posts("prepare"), 0u);
    EXPECT_EQ(subscribed, 1);
    EXPECT_TRUE(iap->IsSubscribed(Vip));
    Core::EventBus::Unsubscribe(listener);
}

}  // namespace
}  // namespace IAPTesting
