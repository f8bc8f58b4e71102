// The store stand-in: purchases kept in its own file and delivered again
// after every initialisation until confirmed, refusals, scripted failures,
// receipts, restore and subscriptions on the store's clock.
#include <nlohmann/json.hpp>

#include "Vendors/Store/StoreClient.h"
#include "tests/Vendors/VendorTestSupport.h"

namespace {

using namespace VendorTests;
using namespace Vendors::Store;
using Vendors::Outcome;

// Records what the store tells it; answers Pending unless told to complete.
struct Recorder : StoreListener {
    int initialized = 0;
    std::vector<InitializationFailureReason> initFailures;
    std::vector<Product> delivered;
    std::vector<PurchaseFailureDescription> failures;
    // Filled by successful initialisations, deliveries and purchase failures, so back() is the
    // thread of the latest of these. A failed initialisation adds nothing here.
    std::vector<std::thread::id> threads;
    // Pending leaves the transaction unconfirmed, which the redelivery and duplicate tests depend
    // on. Tests that need a finished purchase set Complete before buying.
    ProcessingResult answer = ProcessingResult::Pending;
    // Runs inside ProcessPurchase before the answer goes back, so a test can look at the store's
    // state while the delivery is still under way.
    std::function<void(const Product&)> onDelivered;

    void OnInitialized() override {
        ++initialized;
        threads.push_back(std::this_thread::get_id());
    }
    void OnInitializeFailed(InitializationFailureReason reason, const std::string&) override {
        initFailures.push_back(reason);
    }
    ProcessingResult ProcessPurchase(const Product& purchased) override {
        // A copy is kept, so the product can still be read after the store that delivered it is
        // gone.
        delivered.push_back(purchased);
        threads.push_back(std::this_thread::get_id());
        if (onDelivered) onDelivered(purchased);
        return answer;
    }
    void OnPurchaseFailed(const Product&, const PurchaseFailureDescription& description) override {
        failures.push_back(description);
        threads.push_back(std::this_thread::get_id());
    }
};

// One product of each type. The tests use ids outside this list, such as "unknown", for products
// the store was never told about.
const std::vector<ProductDefinition> Catalogue{{"gems_small", ProductType::Consumable},
                                               {"no_ads", ProductType::NonConsumable},
                                               {"vip_month", ProductType::Subscription}};

class VendorStore : public EngineFixture {
protected:
    // A store as a launch of the app makes it, ready and initialised.
    std::unique_ptr<StoreClient> Launch(Recorder& listener) {
        // The empty file option selects the default file under the fixture's data path, so
        // successive launches in one test read the same transactions. The second option is the
        // store name that receipts carry.
        auto store = std::make_unique<StoreClient>(StoreOptions{{}, "TestStore"});
        // Set before Initialize so that its answer already comes without a delay.
        store->Scripted().SetDelay(0ms);
        store->Initialize(&listener, Catalogue);
        // Waits for either outcome, so a test may launch a store that fails to initialise. It is
        // an EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
        // Redeliveries are not waited for here; tests that need them wait themselves.
        EXPECT_TRUE(frames.Until("the initialisation's answer",
                                 [&] { return listener.initialized + listener.initFailures.size() > 0; }));
        return store;
    }
    void Buy(StoreClient& store, Recorder& listener, const std::string& productId) {
        // Taken before the purchase starts, so earlier answers are not mistaken for this one.
        // Deliveries and failures are added together because either one ends a purchase: with one
        // delivery and two failures so far, the wait ends at a total of four.
        const size_t before = listener.delivered.size() + listener.failures.size();
        store.InitiatePurchase(productId, "payment-" + productId);
        ASSERT_TRUE(frames.Until("the purchase's answer",
                                 [&] { return listener.delivered.size() + listener.failures.size() > before; }));
    }
};

TEST_F(VendorStore, APurchaseIsKeptInTheFileBeforeItIsDeliveredOnTheMainThread) {
    Recorder listener;
    auto store = Launch(listener);
    bool onDiskWhenDelivered = false;
    // The check has to happen during the delivery: looking at the file afterwards would not show
    // whether the transaction was written before or after the listener was called.
    listener.onDelivered = [&](const Product& product) {
        StoreClient reader(StoreOptions{store->File(), "TestStore"});  // a second reader of the same file
        Recorder quiet;
        // The reader's initialisation is left unanswered, so it delivers nothing of its own, while
        // the transactions it read from the file can still be listed.
        reader.Scripted().Set("Initialize", Outcome::NoAnswer());
        reader.Initialize(&quiet, Catalogue);
        // One match is enough: the same transaction id, still unconfirmed, since the listener has
        // not answered yet.
        for (const auto& t : reader.Transactions())
            onDiskWhenDelivered |= t.transactionId == product.transactionId && !t.confirmed;
    };
    // Overrides the zero delay for this one purchase, so its answer comes due well after
    // InitiatePurchase has returned and has to be carried to the main thread by a later frame.
    store->Scripted().Queue("Purchase", Outcome::Answer().After(30ms));
    Buy(*store, listener, "gems_small");

    ASSERT_EQ(listener.delivered.size(), 1u);
    EXPECT_TRUE(onDiskWhenDelivered);
    EXPECT_EQ(listener.threads.back(), std::this_thread::get_id());
    const Product& product = listener.delivered[0];
    EXPECT_EQ(product.id, "gems_small");
    EXPECT_TRUE(product.hasReceipt);
    EXPECT_FALSE(product.transactionId.empty());
    // The receipt is JSON nested in strings: the outer object's Payload is text holding a second
    // object, whose "json" field is text holding the purchase itself. Each level needs its own
    // parse.
    const auto receipt = nlohmann::json::parse(product.receipt);
    EXPECT_EQ(receipt["Store"], "TestStore");
    EXPECT_EQ(receipt["TransactionID"], product.transactionId);
    const auto purchase =
        nlohmann::json::parse(nlohmann::json::parse(receipt["Payload"].get<std::string>())["json"].get<std::string>());
    // The payload given to InitiatePurchase, built by Buy from the product id, comes back inside
    // the receipt.
    EXPECT_EQ(purchase["developerPayload"], "payment-gems_small");
    // The purchase token equals the transaction id, while the order id is a field of its own that
    // just has to be filled.
    EXPECT_EQ(purchase["purchaseToken"], product.transactionId);
    EXPECT_FALSE(purchase["orderId"].get<std::string>().empty());
}

TEST_F(VendorStore, AnUnconfirmedTransactionIsDeliveredAgainAtEveryLaunchUntilConfirmed) {
    // Declared outside the block because the recorder and the store of the first launch are
    // destroyed at its end, as when the app quits.
    std::string transactionId;
    {
        Recorder first;
        auto store = Launch(first);
        Buy(*store, first, "gems_small");
        transactionId = first.delivered.at(0).transactionId;
    }
    // The first relaunch leaves the transaction pending and the second must therefore see it
    // again, which shows that a redelivery alone does not confirm anything. The second one then
    // confirms it.
    for (int launch = 0; launch < 2; ++launch) {
        Recorder again;
        auto store = Launch(again);
        ASSERT_TRUE(frames.Until("the redelivery", [&] { return !again.delivered.empty(); }));
        EXPECT_EQ(again.delivered[0].transactionId, transactionId);
        if (launch == 1) store->ConfirmPendingPurchase(again.delivered[0]);
    }
    Recorder after;
    auto store = Launch(after);
    // Launch returns once the store is initialised, and a redelivery could still follow. These
    // extra frames give it the time to appear before its absence is checked.
    frames.For(0.05);
    EXPECT_TRUE(after.delivered.empty());
    // Confirming does not remove the transaction; it stays in the record, marked and counted.
    ASSERT_EQ(store->Transactions().size(), 1u);
    EXPECT_TRUE(store->Transactions()[0].confirmed);
    EXPECT_EQ(store->Transactions()[0].confirms, 1);
    EXPECT_FALSE(store->WithId("gems_small")->hasReceipt);  // a confirmed consumable is consumed

    // A product built by hand with the id and the transaction id is enough to confirm, so the
    // caller need not hold on to the delivered one.
    Product confirmedAgain;
    confirmedAgain.id = "gems_small";
    confirmedAgain.transactionId = transactionId;
    store->ConfirmPendingPurchase(confirmedAgain);
    EXPECT_EQ(store->Transactions()[0].confirms, 2);  // a repeated confirm shows in the count
}

TEST_F(VendorStore, CompleteConfirmsAtOnce) {
    Recorder listener;
    listener.answer = ProcessingResult::Complete;
    auto store = Launch(listener);
    Buy(*store, listener, "gems_small");
    // The test never calls ConfirmPendingPurchase, so the confirmation can come only from the
    // listener's answer.
    ASSERT_EQ(store->Transactions().size(), 1u);
    EXPECT_TRUE(store->Transactions()[0].confirmed);
}

TEST_F(VendorStore, RefusalsAndScriptedFailuresCarryTheStoreReasons) {
    Recorder listener;
    auto store = Launch(listener);
    Buy(*store, listener, "gems_small");  // stays unconfirmed
    Buy(*store, listener, "no_ads");
    // The last delivery is no_ads. Confirming it makes it owned, while gems_small stays pending,
    // which gives two different grounds for the same refusal below.
    store->ConfirmPendingPurchase(listener.delivered.back());

    // An empty script means the store has to refuse on its own account; otherwise the scripted
    // failure code decides the reason.
    struct Case {
        std::string product;
        std::optional<Outcome> script;
        PurchaseFailureReason reason;
    };
    // The scripted cases use vip_month because it has no transaction yet, so the failure comes
    // from the script and not from a duplicate. Code 4 becomes UserCancelled and code 5 becomes
    // PaymentDeclined.
    const std::vector<Case> cases{
        {"gems_small", std::nullopt, PurchaseFailureReason::DuplicateTransaction},  // unconfirmed transaction
        {"no_ads", std::nullopt, PurchaseFailureReason::DuplicateTransaction},      // owned non-consumable
        {"unknown", std::nullopt, PurchaseFailureReason::ProductUnavailable},
        {"vip_month", Outcome::Fail(4, "user cancelled"), PurchaseFailureReason::UserCancelled},
        {"vip_month", Outcome::Fail(5, "card declined"), PurchaseFailureReason::PaymentDeclined},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.product + " " + ReasonName(c.reason));
        // A queued outcome is used up by one purchase, so the second vip_month case meets its own
        // script and not the one before.
        if (c.script) store->Scripted().Queue("Purchase", *c.script);
        const size_t before = listener.failures.size();
        Buy(*store, listener, c.product);
        ASSERT_EQ(listener.failures.size(), before + 1);
        EXPECT_EQ(listener.failures.back().reason, c.reason);
        EXPECT_EQ(store->LastPurchaseFailureDescription()->reason, c.reason);
    }
    EXPECT_EQ(listener.failures.back().message, "card declined");
    // The two are gems_small and no_ads from the setup; five refused purchases added none.
    EXPECT_EQ(store->Transactions().size(), 2u);  // nothing charged by a refusal

    // Leaves a purchase in flight for good. It is started directly because Buy would wait for an
    // answer that never comes; the second attempt then finds the first one still open.
    store->Scripted().Queue("Purchase", Outcome::NoAnswer());
    store->InitiatePurchase("vip_month", "p");
    Buy(*store, listener, "vip_month");
    EXPECT_EQ(listener.failures.back().reason, PurchaseFailureReason::ExistingPurchasePending);
}

// Records what reaches the package's older listener forms, beside the rest.
struct OlderForms : Recorder {
    std::vector<std::string> calls;
    // Not passed on to Recorder, so a failure that arrives in this form shows in calls and leaves
    // initFailures empty.
    void OnInitializeFailed(InitializationFailureReason reason) override {
        calls.push_back(std::string("init ") + ReasonName(reason));
    }
    void OnInitializeFailed(InitializationFailureReason reason, const std::string& message) override {
        calls.push_back(std::string("init ") + ReasonName(reason) + " " + message);
        Recorder::OnInitializeFailed(reason, message);
    }
    // Records the call but adds no failure. Buy counts failures, which grow with the description
    // form below, and since that form comes second both entries are present when Buy returns.
    void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) override {
        calls.push_back("reason " + product.id + " " + ReasonName(reason));
    }
    void OnPurchaseFailed(const Product& product, const PurchaseFailureDescription& description) override {
        calls.push_back("description " + product.id + " " + ReasonName(description.reason));
        Recorder::OnPurchaseFailed(product, description);
    }
};

TEST_F(VendorStore, EveryFailureReachesTheOlderListenerFormsAsThePackageGivesIt) {
    OlderForms listener;
    auto store = Launch(listener);
    store->Scripted().Queue("Purchase", Outcome::Fail(5, "card declined"));
    Buy(*store, listener, "gems_small");
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"reason gems_small PaymentDeclined",
                                                        "description gems_small PaymentDeclined"}));
    // The script failed with 5 and the expected value is 6: the store-specific code has its own
    // numbering and does not repeat the scripted one.
    EXPECT_EQ(store->LastStoreSpecificPurchaseErrorCode(), 6);

    // An empty message selects the form without one, giving "init AppNotKnown"; with "not known"
    // the two-argument form is called and the message is appended. Code 2 gives AppNotKnown in
    // both.
    for (const auto& [message, expected] :
         {std::pair<std::string, std::string>{"", "init AppNotKnown"}, {"not known", "init AppNotKnown not known"}}) {
        OlderForms failing;
        StoreClient other(StoreOptions{{}, "TestStore"});
        other.Scripted().SetDelay(0ms);
        other.Scripted().Queue("Initialize", Outcome::Fail(2, message));
        other.Initialize(&failing, Catalogue);
        // Waits on calls and not on initFailures, which would stay empty in the case without a
        // message.
        ASSERT_TRUE(frames.Until("the failure", [&] { return !failing.calls.empty(); }));
        EXPECT_EQ(failing.calls, std::vector<std::string>{expected}) << "one form, by whether a message came";
    }
}

TEST_F(VendorStore, InitialisationFailsAsScriptedOrWhenNothingIsOnSale) {
    {
        Recorder listener;
        StoreClient store;
        store.Scripted().SetDelay(0ms);
        store.Scripted().Queue("Initialize", Outcome::Fail(0, "billing disabled"));
        store.Initialize(&listener, Catalogue);
        ASSERT_TRUE(frames.Until("the initialisation failure", [&] { return !listener.initFailures.empty(); }));
        EXPECT_EQ(listener.initFailures[0], InitializationFailureReason::PurchasingUnavailable);
        EXPECT_FALSE(store.IsInitialized());
        // Buying from a store that failed to initialise is allowed and is answered through the
        // listener as a failure.
        store.InitiatePurchase("gems_small", "p");
        ASSERT_TRUE(frames.Until("the purchase failure", [&] { return !listener.failures.empty(); }));
        EXPECT_EQ(listener.failures[0].reason, PurchaseFailureReason::PurchasingUnavailable);
    }
    Recorder listener;
    StoreClient store;
    store.Scripted().SetDelay(0ms);
    // The catalogue's one listing is known but not available, so none of the three requested
    // products can be sold and initialisation fails without any script.
    Listing off;
    off.id = "gems_small";
    off.available = false;
    store.SetCatalog({off});
    store.Initialize(&listener, Catalogue);
    ASSERT_TRUE(frames.Until("the initialisation failure", [&] { return !listener.initFailures.empty(); }));
    EXPECT_EQ(listener.initFailures[0], InitializationFailureReason::NoProductsAvailable);
}

TEST_F(VendorStore, ProductsCarryTheCatalogueMetadata) {
    Recorder listener;
    StoreClient store;
    store.Scripted().SetDelay(0ms);
    Listing gems;
    gems.id = "gems_small";
    gems.title = "Gems";
    gems.price = 4.99;
    gems.currency = "EUR";
    // The display text is given apart from the numeric price, and the product must carry it as it
    // stands.
    gems.priceText = "€4.99";
    // The catalogue lists just one of the three products that Initialize asks for, which sets up
    // the checks on the other two below.
    store.SetCatalog({gems});
    store.Initialize(&listener, Catalogue);
    ASSERT_TRUE(frames.Until("the initialisation", [&] { return listener.initialized == 1; }));
    const auto product = store.WithId("gems_small");
    ASSERT_TRUE(product && product->metadata);
    EXPECT_TRUE(product->availableToPurchase);
    EXPECT_EQ(product->metadata->localizedPriceString, "€4.99");
    EXPECT_EQ(product->metadata->isoCurrencyCode, "EUR");
    EXPECT_DOUBLE_EQ(product->metadata->localizedPrice, 4.99);
    EXPECT_FALSE(store.WithId("no_ads")->availableToPurchase);  // not in the catalogue
    // An id that was never defined gives no product, whereas no_ads, defined but not on sale,
    // gives one that is unavailable. That is why the count below is three.
    EXPECT_FALSE(store.WithId("undefined"));
    EXPECT_EQ(store.Products().size(), 3u);
}

TEST_F(VendorStore, AnUnreadableFileIsSetAsideAndTheStoreStartsEmpty) {
    // JSON cut off in the middle, written to the default path before the launch so that the store
    // meets it on its first read.
    const auto file = _data.Write("vendors/store/transactions.json", "{\"transactions\": [ {\"transactionId\": 1");
    Recorder listener;
    auto store = Launch(listener);
    EXPECT_EQ(listener.initialized, 1);
    EXPECT_TRUE(store->Transactions().empty());
    // The unreadable content is kept unchanged under a new name, so starting empty does not
    // destroy it.
    EXPECT_EQ(_data.Read("vendors/store/transactions.json.unreadable"), "{\"transactions\": [ {\"transactionId\": 1");
}

TEST_F(VendorStore, RestoreDeliversOwnedProductsButNotConsumables) {
    Recorder listener;
    auto store = Launch(listener);
    // Both purchases are confirmed at once. The consumable is then used up and has nothing to
    // restore, while the non-consumable stays owned.
    listener.answer = ProcessingResult::Complete;
    Buy(*store, listener, "gems_small");
    Buy(*store, listener, "no_ads");
    // Removes the two purchase deliveries, so what is counted below comes from the restore.
    listener.delivered.clear();
    // Empty means no answer yet, which a plain bool could not tell from a failed restore. It is
    // reset before the second call for the same reason.
    std::optional<bool> restored;
    store->RestoreTransactions([&](bool success, const std::string&) { restored = success; });
    ASSERT_TRUE(frames.Until("the restore's answer", [&] { return restored.has_value(); }));
    EXPECT_TRUE(*restored);
    // Checked as soon as the callback has answered, so the restored product has to be delivered by
    // then.
    ASSERT_EQ(listener.delivered.size(), 1u);
    EXPECT_EQ(listener.delivered[0].id, "no_ads");

    store->Scripted().Queue("Restore", Outcome::Fail(1, "not signed in"));
    restored.reset();
    store->RestoreTransactions([&](bool success, const std::string&) { restored = success; });
    ASSERT_TRUE(frames.Until("the restore's answer", [&] { return restored.has_value(); }));
    EXPECT_FALSE(*restored);
}

TEST_F(VendorStore, SubscriptionsRenewOnTheStoreClockUntilCancelled) {
    Recorder listener;
    // The clock given to the store reads this variable by reference, so adding to it moves the
    // store's time without any waiting.
    auto now = std::chrono::system_clock::now();
    StoreClient store;
    store.SetClock([&] { return now; });
    store.Scripted().SetDelay(0ms);
    Listing vip;
    vip.id = "vip_month";
    vip.type = ProductType::Subscription;
    vip.subscriptionPeriod = std::chrono::hours(24 * 30);
    store.SetCatalog({vip});
    store.Initialize(&listener, Catalogue);
    ASSERT_TRUE(frames.Until("the initialisation", [&] { return listener.initialized == 1; }));
    listener.answer = ProcessingResult::Complete;
    Buy(store, listener, "vip_month");

    const auto first = store.GetSubscriptionInfo("vip_month");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->isSubscribed, Result::True);
    EXPECT_EQ(first->isAutoRenewing, Result::True);
    EXPECT_EQ(first->expireDate - first->purchaseDate, vip.subscriptionPeriod);

    // With a 30-day period the first expiry is day 30. Day 31 lies past it, so one renewal has
    // taken place and the new expiry is day 60.
    now += std::chrono::hours(24 * 31);  // renewed once
    const auto renewed = store.GetSubscriptionInfo("vip_month");
    EXPECT_EQ(renewed->isSubscribed, Result::True);
    EXPECT_EQ(renewed->expireDate, first->expireDate + vip.subscriptionPeriod);

    // Cancelling on day 31 stops the next renewal but leaves the running period alone. The clock
    // then moves to day 61, one day past the end, and the expiry is still day 60.
    store.CancelSubscription("vip_month");
    now += std::chrono::hours(24 * 30);  // past the end of the cancelled period
    const auto ended = store.GetSubscriptionInfo("vip_month");
    EXPECT_EQ(ended->isExpired, Result::True);
    EXPECT_EQ(ended->isCancelled, Result::True);
    EXPECT_EQ(ended->expireDate, renewed->expireDate);
    // A product that is not a subscription gives no information at all.
    EXPECT_FALSE(store.GetSubscriptionInfo("gems_small"));
}

TEST_F(VendorStore, EveryCallIsRecorded) {
    Recorder listener;
    auto store = Launch(listener);
    Buy(*store, listener, "gems_small");
    // The recorder answers Pending, so this explicit call is the one that shows up in the log.
    store->ConfirmPendingPurchase(listener.delivered[0]);
    EXPECT_EQ(store->Log().Count("Initialize"), 1u);
    ASSERT_EQ(store->Log().Count("InitiatePurchase"), 1u);
    EXPECT_EQ(store->Log().Calls("InitiatePurchase")[0].Argument("payload"), "payment-gems_small");
    EXPECT_EQ(store->Log().Calls("ConfirmPendingPurchase")[0].Argument("transactionId"),
              listener.delivered[0].transactionId);
}

}  // namespace
