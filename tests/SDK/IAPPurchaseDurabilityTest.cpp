// What a purchase leaves behind when the process stops or the preferences
// store cannot commit: the journal is committed before each outside step,
// a fulfilled purchase is confirmed once and never fulfilled again, its
// revenue is counted once, and an open purchase is never replaced.
#include "IAPTestSupport.h"

namespace IAPTesting {
namespace {

class IAPPurchaseDurabilityTest : public IAPTest {
protected:
    // No file behind the preferences store any more: every commit fails.
    static void CommitsFail() { Engine::Prefs::ResetForTests(); }

    // Every store transaction confirmed exactly once and granted exactly
    // once; the journal empty.
    void ExpectSettled(const std::shared_ptr<IAP::IAPImpl>& iap, size_t purchases) {
        const auto transactions = Transactions();
        ASSERT_EQ(transactions.size(), purchases);
        const auto grants = Grants();
        ASSERT_EQ(grants.size(), purchases);
        for (const auto& transaction : transactions) {
            EXPECT_TRUE(transaction.confirmed);
            EXPECT_EQ(transaction.confirms, 1);
            EXPECT_EQ(std::count_if(grants.begin(), grants.end(),
                                    [&](const auto& g) { return g["purchaseToken"] == transaction.transactionId; }),
                      1);
        }
        EXPECT_EQ(iap->Journal().Count(), 0u);
    }
};

TEST_F(IAPPurchaseDurabilityTest, NoStorePurchaseStartsBeforeItsPreparedEntryIsCommitted) {
    auto iap = Start();
    CommitsFail();

    auto answer = Purchase(iap, GameGems);
    Await(answer);

    EXPECT_FALSE(answer->success);
    EXPECT_EQ(answer->reason, FailureReason::ProductUnavailable);
    EXPECT_EQ(Store().Log().Count("InitiatePurchase"), 0u);
}

TEST_F(IAPPurchaseDurabilityTest, NoVerifyIsSentBeforeTheChargedEntryIsCommitted) {
    auto iap = Start();
    atStep[PurchaseStep::StoreCharged] = CommitsFail;

    auto answer = Purchase(iap, GameGems);
    Await(answer);

    EXPECT_FALSE(answer->success);
    EXPECT_EQ(Posts("verify"), 0u);
    EXPECT_FALSE(Transactions()[0].confirmed);
}

TEST_F(IAPPurchaseDurabilityTest, NoFulfilIsSentBeforeTheVerifiedEntryIsCommitted) {
    auto iap = Start();
    atStep[PurchaseStep::VerifyAnswered] = CommitsFail;

    auto answer = Purchase(iap, GameGems);
    Await(answer);

    EXPECT_FALSE(answer->success);
    EXPECT_EQ(Posts("fulfill"), 0u);
    EXPECT_TRUE(Grants().empty());
    EXPECT_FALSE(Transactions()[0].confirmed);
    EXPECT_EQ(iap->Journal().Find(Gems)->Status, PaymentStatus::VERIFIED);
}

// A stop after each step: the next process (and, where the journal still
// holds the purchase, the game's recovery) completes it, granted once,
// confirmed once, counted once.
class IAPStopAfterStepTest : public IAPPurchaseDurabilityTest, public ::testing::WithParamInterface<PurchaseStep> {};

TEST_P(IAPStopAfterStepTest, TheNextProcessCompletesThePurchaseOnce) {
    auto iap = Start();
    KillAt(GetParam());
    Purchase(iap, GameGems);
    RunUntilKilled();

    iap = RestartProcess();
    if (GetParam() == PurchaseStep::PrepareAnswered) {  // nothing was charged: nothing to complete
        EXPECT_TRUE(Transactions().empty());
        EXPECT_TRUE(Grants().empty());
        return;
    }
    if (iap->Journal().Count() > 0) {
        auto recovered = Recover(iap);
        Await(recovered);
        EXPECT_TRUE(recovered->success);
    }
    frames.For(0.05);

    ExpectSettled(iap, 1);
    EXPECT_EQ(Posts("fulfill"), 1u);
    EXPECT_EQ(Record()->RevenueCount(), 1u);
    EXPECT_EQ(Record()->RevenueUSDCents(), 499u);
}

INSTANTIATE_TEST_SUITE_P(EachStep, IAPStopAfterStepTest,
                         ::testing::Values(PurchaseStep::PrepareAnswered, PurchaseStep::StoreCharged,
                                           PurchaseStep::VerifySent, PurchaseStep::VerifyAnswered,
                                           PurchaseStep::FulfilAnswered, PurchaseStep::Confirmed,
                                           PurchaseStep::BeforeEntryRemoval));

// Whether its product is on sale now or not, a verified purchase is granted
// and confirmed: during its own flow, and recovered after a restart.
TEST_F(IAPPurchaseDurabilityTest, AVerifiedPurchaseWhoseProductWentOffSaleIsGrantedAndConfirmed) {
    for (const bool afterRestart : {false, true}) {
        SCOPED_TRACE(afterRestart ? "recovered after a restart" : "in its own flow");
        auto iap = RestartOnFrames();
        const size_t grantsBefore = Grants().size();
        atStep[PurchaseStep::VerifyAnswered] = [&] { Store().SetCatalog(OffSale(Gems)); };
        if (afterRestart) KillAt(PurchaseStep::VerifyAnswered);
        auto answer = Purchase(iap, GameGems);
        ASSERT_TRUE(framesOfNoTime.Until("the kill or the answer", [&] { return killed || answer->calls > 0; }));
        if (afterRestart) {
            Relaunch();
            Store().SetCatalog(OffSale(Gems));
            iap = StartOnFrames();
            answer = Recover(iap, GameGems);
            AwaitOnFrames(answer);
        }
        ASSERT_TRUE(framesOfNoTime.Until("the purchase's end", [&] { return !iap->IsPurchaseInProgress(); }));

        EXPECT_TRUE(answer->success);
        EXPECT_EQ(Grants().size(), grantsBefore + 1);
        EXPECT_EQ(Transactions().back().confirms, 1);
        EXPECT_EQ(iap->Journal().Count(), 0u);
    }
}

TEST_F(IAPPurchaseDurabilityTest, AFulfilledPurchaseIsConfirmedAfterARestartWithoutANewFulfil) {
    auto iap = Start();
    KillAt(PurchaseStep::FulfilAnswered);
    Purchase(iap, GameGems);
    RunUntilKilled();

    iap = RestartProcess();

    EXPECT_EQ(Posts("fulfill"), 1u);
    EXPECT_EQ(Posts("verify"), 1u);
    ExpectSettled(iap, 1);
}

TEST_F(IAPPurchaseDurabilityTest, AFulfilledEntryWhoseTransactionTheStoreNoLongerHoldsIsDropped) {
    auto iap = Start();
    KillAt(PurchaseStep::Confirmed);  // confirmed at the store, the entry still FULFILLED
    Purchase(iap, GameGems);
    RunUntilKilled();

    Engine::Console::Capture capture;
    iap = RestartProcess();

    EXPECT_TRUE(capture.Contains("IAPManager: cleared unfulfilled payment mappedProductId = gems.small"));
    ExpectSettled(iap, 1);
}

TEST_F(IAPPurchaseDurabilityTest, TheRevenueIsCommittedWithTheVerifiedMark) {
    auto iap = Start();
    KillAt(PurchaseStep::VerifyAnswered);
    Purchase(iap, GameGems);
    RunUntilKilled();

    iap = RestartProcess();
    EXPECT_EQ(Record()->RevenueCount(), 1u);  // read back from the disk
    EXPECT_EQ(iap->Journal().Find(Gems)->Status, PaymentStatus::VERIFIED);

    Await(Recover(iap));
    EXPECT_EQ(Posts("verify"), 1u);
    EXPECT_EQ(Record()->RevenueCount(), 1u);
    ExpectSettled(iap, 1);
}

TEST_F(IAPPurchaseDurabilityTest, ASecondPurchaseOfAProductWhosePurchaseIsOpenIsRefused) {
    auto iap = Start();
    const nlohmann::json internal = {{"errCode", "Internal"}};
    ScriptVerify({internal, internal, internal, internal});
    Await(Purchase(iap, GameGems));  // charged, not verified: open
    const auto open = *iap->Journal().Find(Gems);

    auto again = Purchase(iap, GameGems);

    EXPECT_EQ(again->calls, 1);
    EXPECT_EQ(again->reason, FailureReason::ExistingPurchasePending);
    EXPECT_EQ(Posts("prepare"), 1u);
    EXPECT_EQ(*iap->Journal().Find(Gems), open);
}

TEST_F(IAPPurchaseDurabilityTest, ASecondPrepareOfTheProductBeingBoughtLeavesItsPaymentAlone) {
    auto iap = Start();
    Store().Scripted().Queue("Purchase", Vendors::Outcome::Answer().After(std::chrono::milliseconds(400)));

    auto first = Purchase(iap, GameGems);
    auto second = Purchase(iap, GameGems);  // both prepare: the first to answer buys
    Await(second);
    Await(first);

    // The host may answer the two prepares in either order.
    ASSERT_NE(first->success, second->success);
    EXPECT_EQ((first->success ? second : first)->reason, FailureReason::DuplicateTransaction);
    ASSERT_EQ(Grants().size(), 1u);
    EXPECT_EQ(Grants()[0]["paymentId"], Transactions()[0].payload);  // the payment the store was asked for
    EXPECT_EQ(Orders().size(), 2u);
}

TEST_F(IAPPurchaseDurabilityTest, AnOrphanOfAProductWithAnOpenEntryWaitsUntilThatEntryIsFinished) {
    auto iap = Start();
    KillAt(PurchaseStep::Confirmed);
    Purchase(iap, GameGems);
    RunUntilKilled();  // purchase A confirmed at the store; its entry still FULFILLED
    Relaunch();

    PurchaseElsewhere(Gems);  // purchase B, where the app did not hear of it
    std::vector<std::string> announced;
    auto listener = Core::EventBus::Subscribe<IAP::UnfulfilledPaymentPending>(
        [&](const IAP::UnfulfilledPaymentPending& e) { announced.push_back(e.data->TransactionId); });

    iap = Start();
    ASSERT_TRUE(frames.Until("the announcement", [&] { return !announced.empty(); }));
    ASSERT_FALSE(announced.empty());

    const auto transactions = Transactions();
    ASSERT_EQ(transactions.size(), 2u);
    EXPECT_EQ(announced[0], transactions[1].transactionId);
    const auto entry = iap->Journal().Find(Gems);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->TransactionId, transactions[1].transactionId);
    Await(Recover(iap));
    ExpectSettled(iap, 2);
    Core::EventBus::Unsubscribe(listener);
}

TEST_F(IAPPurchaseDurabilityTest, AStoredJournalThatDoesNotDecipherIsKeptAside) {
    auto iap = LaunchService();
    Engine::Prefs::SetString("unfulfilled_payments", "not a journal");
    ASSERT_TRUE(Engine::Prefs::Save());
    InitStore(iap);

    Await(Purchase(iap, GameGems));
    Relaunch();

    EXPECT_EQ(Engine::Prefs::GetString("unfulfilled_payments.Unreadable"), "not a journal");
}

// The store refuses a purchase because it holds an open transaction of the
// product that the journal does not own yet (an orphan whose prepare is on its
// way): that transaction is not confirmed unfulfilled but taken in and
// recovered.
TEST_F(IAPPurchaseDurabilityTest, AnOpenTransactionTheJournalDoesNotOwnIsRecoveredNotConfirmed) {
    PurchaseElsewhere(Gems);
    ASSERT_EQ(Control({{"faults", {{{"path", "/v1/payment/prepare"}, {"answerDelayMs", 2000}, {"times", 1}}}}}), 200);
    auto iap = LaunchService();
    iap->Init({Gems, Coins}, {NoAds}, {Vip}, {{GameGems, Gems}}, {});
    ASSERT_TRUE(frames.Until("the store's initialisation", [&] { return iap->IsInitialized(); }));
    // The host has taken the orphan's prepare; its answer is held back.
    ASSERT_TRUE(frames.Until("the order at the host", [&] { return Orders().size() == 1; }));

    auto again = Purchase(iap, GameGems);  // the orphan's prepare has not answered yet
    Await(again);
    ASSERT_TRUE(frames.Until("the pending entry", [&] {
        const auto entry = iap->Journal().Find(Gems);
        return entry && entry->pending;
    }));

    EXPECT_EQ(again->reason, FailureReason::DuplicateTransaction);
    EXPECT_EQ(Transactions()[0].confirms, 0);
    const auto entry = iap->Journal().Find(Gems);
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->pending);
    EXPECT_EQ(entry->TransactionId, Transactions()[0].transactionId);
    auto recovered = Recover(iap);
    Await(recovered);
    EXPECT_TRUE(recovered->success);
    ExpectSettled(iap, 1);
}

}  // namespace
}  // namespace IAPTesting
