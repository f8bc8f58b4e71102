// The purchase flow against the devhost's payment service and the store
// stand-in: prepare, store purchase, verify, fulfil, confirm, and how each
// failure reaches the game logic.
#include <algorithm>

#include "IAPTestSupport.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/IAPEvents.h"

namespace IAPTesting {
namespace {

class IAPPurchaseFlowTest : public IAPTest {};

TEST_F(IAPPurchaseFlowTest, APurchaseIsGrantedOnceConfirmedOnceAndCountedOnce) {
    auto iap = Start();
    // The capture starts once the store is ready, so the entries checked below come from the
    // purchase itself.
    Engine::Console::Capture capture;

    auto answer = Purchase(iap, GameGems, "user-data-7");
    Await(answer);

    EXPECT_TRUE(answer->success);
    EXPECT_EQ(answer->productId, GameGems);
    ASSERT_TRUE(answer->product);
    EXPECT_EQ(answer->product->id, Gems);
    EXPECT_EQ(iap->Journal().Count(), 0u);
    EXPECT_FALSE(iap->IsPurchaseInProgress());
    // The order carries the durability: the entry is removed last, after the store's confirmation,
    // so a stop at an earlier step after the charge leaves something to finish from.
    EXPECT_EQ(steps, (std::vector<PurchaseStep>{PurchaseStep::PrepareAnswered, PurchaseStep::StoreCharged,
                                                PurchaseStep::VerifySent, PurchaseStep::VerifyAnswered,
                                                PurchaseStep::FulfilAnswered, PurchaseStep::Confirmed,
                                                PurchaseStep::BeforeEntryRemoval}));

    const auto transactions = Transactions();
    ASSERT_EQ(transactions.size(), 1u);
    EXPECT_TRUE(transactions[0].confirmed);
    EXPECT_EQ(transactions[0].confirms, 1);
    const auto grants = Grants();
    ASSERT_EQ(grants.size(), 1u);
    // The grant is tied to the store transaction by its token and to the prepared payment by the
    // payload, which carries the payment id through the store.
    EXPECT_EQ(grants[0]["purchaseToken"], transactions[0].transactionId);
    EXPECT_EQ(grants[0]["paymentId"], transactions[0].payload);
    const auto orders = Orders();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0]["purchaseType"], "Consumable");
    EXPECT_EQ(orders[0]["localizedPrice"], "4.99");
    EXPECT_EQ(orders[0]["isoCurrencyCode"], "USD");
    EXPECT_EQ(orders[0]["originalTransactionId"], transactions[0].orderId);  // the receipt's order id

    EXPECT_EQ(Record()->RevenueCount(), 1u);
    // The price of 4.99 dollars is kept as whole cents, 499.
    EXPECT_EQ(Record()->RevenueUSDCents(), 499u);
    EXPECT_GT(Record()->LastRevenueTime(), 0u);
    EXPECT_TRUE(capture.Contains("IAPManager: Purchasing product asychronously: 'game.gems -> gems.small'"));
    EXPECT_TRUE(
        capture.Contains("IAPManager: fulfill payment success mappedProductId = gems.small status = Fulfilled"));

    // What the log never carries.
    for (const auto& entry : capture.Entries()) {
        EXPECT_EQ(entry.Message.find(transactions[0].transactionId), std::string::npos) << entry.Message;
        EXPECT_EQ(entry.Message.find(transactions[0].orderId), std::string::npos) << entry.Message;
        EXPECT_EQ(entry.Message.find("user-data-7"), std::string::npos) << entry.Message;
        // The quoted key is searched for, not a value, so a receipt logged as raw JSON is caught
        // whatever its payload holds.
        EXPECT_EQ(entry.Message.find("\"Payload\""), std::string::npos) << entry.Message;
    }
}

TEST_F(IAPPurchaseFlowTest, AVerifiedPurchaseIsReportedWithItsSourceAndRevenue) {
    auto iap = Start();
    std::vector<std::string> purchases;
    // Name and data are joined by one space into a single string; the JSON is taken back out below
    // as everything after the first space.
    auto listener = Core::EventBus::Subscribe<IAP::EventPurchasingTracking>(
        [&](const IAP::EventPurchasingTracking& e) { purchases.push_back(e.eventName + " " + e.eventData); });

    Await(Purchase(iap, GameGems));

    ASSERT_EQ(purchases.size(), 1u);
    const auto data = nlohmann::json::parse(purchases[0].substr(purchases[0].find(' ') + 1));
    EXPECT_EQ(purchases[0].substr(0, 8), "purchase");
    EXPECT_EQ(data["price"], 4.99);
    EXPECT_EQ(data["currency"], "USD");
    EXPECT_EQ(data["orderStatus"], "Verified");
    EXPECT_EQ(data["productId"], GameGems);
    const auto success = tracking->Named("iap_success");
    ASSERT_EQ(success.size(), 1u);
    EXPECT_EQ(success[0].properties["iap_source"], 1);
    EXPECT_EQ(success[0].properties["usd_price"], 4.99);
    EXPECT_EQ(tracking->Named("rev_iap").size(), 1u);
    EXPECT_EQ(tracking->Named("af_purchase").size(), 1u);
    // The listener writes to the local `purchases` by reference, so it must be gone before that
    // vector is destroyed.
    Core::EventBus::Unsubscribe(listener);
}

// The verify answer decides what is counted; the entry is VERIFIED and the
// purchase fulfilled whatever the status.
TEST_F(IAPPurchaseFlowTest, TheVerifyAnswerDecidesTheRevenue) {
    // `count` and `cents` are what the purchase adds to the saved record, not totals; `source` is
    // the expected `iap_source`, and `revenueEvents` the number of `rev_iap` events.
    struct Case {
        const char* name;
        nlohmann::json answer;
        unsigned count;
        unsigned long long cents;
        int source;
        size_t revenueEvents;
    };
    // Each answer overrides part of the verify result. Counting and amount are separate: an empty
    // or negative price still counts one purchase but adds 0 cents, and 0.295 dollars is 29.5
    // cents, cut to 29 and not rounded to 30. A Failed status adds nothing to the record yet still
    // sends `rev_iap`, while a test payment is the reverse: 499 cents recorded, source 2 and no
    // `rev_iap`.
    const Case cases[] = {
        {"verified", {{"status", "Verified"}}, 1, 499, 1, 1},
        {"status Failed", {{"status", "Failed"}}, 0, 0, 1, 1},
        {"no dollar price", {{"priceUs", ""}}, 1, 0, 1, 1},
        {"a price cut to cents", {{"priceUs", "0.295"}}, 1, 29, 1, 1},
        {"a negative price", {{"priceUs", "-0.30"}}, 1, 0, 1, 1},
        {"a test payment", {{"isTest", true}}, 1, 499, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto iap = RestartProcess();
        // The record and the host's grants carry over from one case to the next, so they are
        // compared with these baselines; the tracked events below are compared as plain counts for
        // the new process.
        const unsigned countBefore = Record()->RevenueCount();
        const auto centsBefore = Record()->RevenueUSDCents();
        const size_t grantsBefore = Grants().size();
        ScriptVerify(nlohmann::json::array({c.answer}));

        auto answer = Purchase(iap, GameGems);
        Await(answer);

        EXPECT_TRUE(answer->success);
        EXPECT_EQ(Grants().size(), grantsBefore + 1);
        EXPECT_EQ(Record()->RevenueCount() - countBefore, c.count);
        // Both values are unsigned, so a total that went down would wrap to a huge difference and
        // fail the comparison.
        EXPECT_EQ(Record()->RevenueUSDCents() - centsBefore, c.cents);
        const auto success = tracking->Named("iap_success");
        ASSERT_EQ(success.size(), 1u);
        EXPECT_EQ(success[0].properties["iap_source"], c.source);
        EXPECT_EQ(tracking->Named("rev_iap").size(), c.revenueEvents);
    }
}

TEST_F(IAPPurchaseFlowTest, EachRefusalAnswersWithItsReason) {
    auto iap = LaunchService();
    // The store is not initialised yet, so the refusal comes back within the call, without
    // awaiting, and has no product to attach.
    auto early = Purchase(iap, GameGems);
    EXPECT_EQ(early->calls, 1);
    EXPECT_EQ(early->reason, FailureReason::PurchasingUnavailable);
    EXPECT_FALSE(early->product);
    InitStore(iap);

    auto unknown = Purchase(iap, "no.such.product");
    EXPECT_EQ(unknown->calls, 1);
    EXPECT_EQ(unknown->reason, FailureReason::ProductUnavailable);

    auto first = Purchase(iap, Coins);
    // The wait matters: a purchase is not in progress as soon as it is requested, and a second
    // request made too early would get as far as its own prepare instead of being refused at once.
    ASSERT_TRUE(frames.Until("the purchase under way", [&] { return iap->IsPurchaseInProgress(); }));
    auto second = Purchase(iap, GameGems);
    EXPECT_EQ(second->calls, 1);
    EXPECT_EQ(second->reason, FailureReason::DuplicateTransaction);
    Await(first);
    EXPECT_TRUE(first->success);
    // The one prepare belongs to Coins; the refused requests were turned down before anything was
    // sent to the backend.
    EXPECT_EQ(Posts("prepare"), 1u);
}

TEST_F(IAPPurchaseFlowTest, AFailedPrepareAnswersProductUnavailableAndLeavesNoEntry) {
    auto iap = Start();
    // The fault applies to a single request, so it is used up by the purchase below.
    ASSERT_EQ(Control({{"faults", {{{"path", "/v1/payment/prepare"}, {"errCode", 307}, {"times", 1}}}}}), 200);

    auto answer = Purchase(iap, GameGems);
    Await(answer);

    EXPECT_FALSE(answer->success);
    EXPECT_EQ(answer->reason, FailureReason::ProductUnavailable);
    // Unlike a refusal before initialisation, this answer can name the product, because the store
    // already knows it.
    ASSERT_TRUE(answer->product);
    EXPECT_EQ(iap->Journal().Count(), 0u);
    // With no prepared payment there is nothing to buy against, so the store is never asked and
    // the player cannot be charged.
    EXPECT_TRUE(Store().Log().Calls("InitiatePurchase").empty());
}

TEST_F(IAPPurchaseFlowTest, AStoreFailureReachesTheGameWithTheStoresReason) {
    const std::pair<FailureReason, const char*> cases[] = {
        {FailureReason::UserCancelled, "user cancelled"},
        {FailureReason::PaymentDeclined, "declined"},
    };
    auto iap = Start();
    for (const auto& [reason, message] : cases) {
        Store().Scripted().Queue("Purchase", Vendors::Outcome::Fail(static_cast<int>(reason), message));
        auto answer = Purchase(iap, GameGems);
        Await(answer);
        EXPECT_FALSE(answer->success);
        EXPECT_EQ(answer->reason, reason);
        EXPECT_EQ(answer->productId, GameGems);
        // Both cases run on the same service, so a flow left open by the first failure would block
        // the second purchase.
        EXPECT_FALSE(iap->IsPurchaseInProgress());
    }
    EXPECT_TRUE(Grants().empty());
    EXPECT_TRUE(Transactions().empty());
}

TEST_F(IAPPurchaseFlowTest, APermanentVerifyFailureTriesOnceDropsTheEntryAndLeavesTheStorePurchaseOpen) {
    auto iap = Start();
    // A single scripted answer is enough, because a refusal of this kind is not retried; a failure
    // that may pass is tried four times.
    ScriptVerify({{{"errCode", "PaymentRefunded"}, {"errMsg", "refunded"}}});

    auto answer = Purchase(iap, GameGems);
    Await(answer);

    EXPECT_FALSE(answer->success);
    EXPECT_EQ(answer->reason, FailureReason::Unknown);
    EXPECT_EQ(Posts("verify"), 1u);
    EXPECT_EQ(Posts("check"), 1u) << "the backend is asked whether the purchase's own payment was granted";
    EXPECT_EQ(Posts("fulfill"), 0u);
    // The entry goes although the store transaction stays open: the journal has nothing left to
    // retry, while the store still holds the charge.
    EXPECT_EQ(iap->Journal().Count(), 0u);
    EXPECT_TRUE(Grants().empty());
    // Never granted, so never closed: a charged purchase is not confirmed unpaid.
    ASSERT_EQ(Transactions().size(), 1u);
    EXPECT_EQ(Transactions()[0].confirms, 0);
    EXPECT_EQ(tracking->Named("iap_fail").size(), 1u);
    // With the entry gone the journal no longer blocks this purchase, so it is the store that
    // refuses it, because of the unconfirmed transaction.
    auto again = Purchase(iap, GameGems);
    Await(again);
    EXPECT_EQ(again->reason, FailureReason::DuplicateTransaction) << "the store still holds it";
}

// Two purchases prepare at once; the one whose prepare answers while the
// other is being bought is refused and leaves nothing behind.
TEST_F(IAPPurchaseFlowTest, APurchaseWhosePrepareAnswersDuringAnotherFlowIsRefusedAndLeavesNoEntry) {
    auto iap = StartOnFrames();
    // The answer to the first verify is held for 600000 ms, far longer than the test should run,
    // so the winning purchase stays in its flow until the test releases it below.
    ASSERT_EQ(Control({{"faults", {{{"path", "/v1/payment/verify"}, {"answerDelayMs", 600000}, {"times", 1}}}}}), 200);

    // Both requests are made before any frame is awaited, so neither finds the other in progress
    // and both go on to prepare.
    auto gems = Purchase(iap, GameGems, "gems-data");
    auto coins = Purchase(iap, Coins, "coins-data");
    // One is refused; the other is held at its verify.
    ASSERT_TRUE(framesOfNoTime.Until("one answer and a verified order", [&] {
        // Exactly one answer means one purchase has been refused, and a Verified order means the
        // host has handled the other's verify while its reply is still held. Together they show
        // that the refusal happened during the other flow, not after it.
        const auto orders = Orders();
        return gems->calls + coins->calls == 1 &&
               std::any_of(orders.begin(), orders.end(), [](const auto& o) { return o["status"] == "Verified"; });
    }));
    ASSERT_EQ(Control({{"releaseHeldAnswers", true}}), 200);
    AwaitOnFrames(gems);
    AwaitOnFrames(coins);
    ASSERT_TRUE(framesOfNoTime.Until("the purchase's end", [&] { return !iap->IsPurchaseInProgress(); }));

    // The two prepares may be answered in either order, so the test requires one success and one
    // failure and works out from the result which purchase was refused.
    ASSERT_NE(gems->success, coins->success);
    const auto& refused = gems->success ? coins : gems;
    EXPECT_EQ(refused->reason, FailureReason::DuplicateTransaction);
    EXPECT_EQ(iap->Journal().Count(), 0u);
    // The refused purchase's user data must be dropped as well, or it would remain stored for a
    // purchase that never took place.
    EXPECT_EQ(iap->GetUserData(refused->productId), "");
    EXPECT_EQ(Grants().size(), 1u);
    EXPECT_EQ(Transactions().size(), 1u);
}

TEST_F(IAPPurchaseFlowTest, UserDataThatIsNotUtf8IsRefusedAndBlocksNoLaterPurchase) {
    auto iap = StartOnFrames();
    Engine::Console::Capture capture;

    // The byte 0xC3 opens a two-byte UTF-8 sequence, and the string ends before the second byte.
    // The refusal arrives within the call, and no prepare is sent.
    auto refused = Purchase(iap, GameGems, "player:Jos\xc3");

    EXPECT_EQ(refused->calls, 1);
    EXPECT_FALSE(refused->success);
    EXPECT_EQ(refused->reason, FailureReason::Unknown);
    EXPECT_TRUE(capture.Contains("IAPManager: PurchaseProduct game.gems failed. Its user data is not valid UTF-8.",
                                 Engine::LogType::Error));
    EXPECT_EQ(Posts("prepare"), 0u);
    for (const std::string& product : {GameGems, Coins}) {
        // Here 0xA9 completes the sequence, giving a valid accented letter. The refused product is
        // bought first and another one after it, so a flow or entry left behind by the refusal
        // would show up in either.
        auto bought = Purchase(iap, product, "player:Jos\xc3\xa9");
        AwaitOnFrames(bought);
        EXPECT_TRUE(bought->success) << product;
    }
    EXPECT_EQ(Grants().size(), 2u);
}

TEST_F(IAPPurchaseFlowTest, AVerifyFailureThatMayPassMakesFourAttemptsAndKeepsTheEntryPending) {
    auto iap = Start();
    const nlohmann::json internal = {{"errCode", "Internal"}, {"errMsg", "try later"}};
    // Four failures match the number of attempts exactly, so they are used up by this purchase and
    // the recovery further down gets the host's normal answer.
    ScriptVerify({internal, internal, internal, internal});

    auto answer = Purchase(iap, GameGems);
    Await(answer);

    EXPECT_FALSE(answer->success);
    EXPECT_EQ(Posts("verify"), 4u);
    const auto entry = iap->Journal().Find(Gems);
    ASSERT_TRUE(entry);
    // The charge is known but not verified, and the pending mark is what lets the game's recovery
    // take the purchase up again.
    EXPECT_EQ(entry->Status, PaymentStatus::BEFORE_VERIFIED);
    EXPECT_TRUE(entry->pending);
    EXPECT_FALSE(Transactions()[0].confirmed);
    // Each failed attempt is tracked, so four attempts give four events, where a permanent refusal
    // gives one.
    EXPECT_EQ(tracking->Named("iap_fail").size(), 4u);

    auto recovered = Recover(iap);
    Await(recovered);
    EXPECT_TRUE(recovered->success);
    // Recovery finishes the original transaction and does not buy again: one grant, and one
    // confirmation of the first transaction.
    EXPECT_EQ(Grants().size(), 1u);
    EXPECT_EQ(Transactions()[0].confirms, 1);
}

TEST_F(IAPPurchaseFlowTest, ASubscriptionOfTheGroupIsBoughtThroughItAndSyncedOnceConfirmed) {
    auto iap = LaunchService();
    // Vip is listed both as a subscription and in the last argument, the group. The product
    // mapping is empty, so the purchase below uses the store id directly.
    iap->Init({Gems}, {}, {Vip}, {}, {Vip});
    ASSERT_TRUE(frames.Until("the store's initialisation", [&] { return iap->IsInitialized(); }));
    int subscribed = 0;
    auto listener = Core::EventBus::Subscribe<IAP::EventSubscriptionSubscribed>(
        [&](const IAP::EventSubscriptionSubscribed&) { ++subscribed; });

    auto answer = Purchase(iap, Vip);
    Await(answer);

    EXPECT_TRUE(answer->success);
    // One purchase must announce the subscription once, even though the state is synced after the
    // confirmation.
    EXPECT_EQ(subscribed, 1);
    EXPECT_TRUE(iap->IsSubscribed(Vip));
    // The backend is sent the subscription's order as NonConsumable, not under a type of its own.
    EXPECT_EQ(Orders()[0]["purchaseType"], "NonConsumable");
    ASSERT_EQ(Transactions().size(), 1u);
    EXPECT_EQ(Transactions()[0].confirms, 1);
    EXPECT_EQ(Grants().size(), 1u);
    Core::EventBus::Unsubscribe(listener);
}

}  // namespace
}  // namespace IAPTesting
