// Kill proof of the store's file: a launch buying one product after another
// is killed with SIGKILL while purchases are in flight; the next launch gets
// every charged transaction delivered and confirms it; the launch after that
// gets none. No charge is lost, none is delivered again after its confirm.
#include <set>

#include "Vendors/Store/StoreClient.h"
#include "tests/Support/KillHarness.h"
#include "tests/Vendors/VendorTestSupport.h"

namespace {

using namespace VendorTests;
using namespace Vendors::Store;

// Three products, because an open transaction blocks its product: a shopper that confirms nothing
// can have at most three open at once.
const std::vector<ProductDefinition> Products{
    {"coins_a", ProductType::Consumable}, {"coins_b", ProductType::Consumable}, {"coins_c", ProductType::Consumable}};

// Passes purchases to onPurchase and ignores failures. A launch that can receive deliveries must
// set onPurchase first, as calling an empty std::function throws.
struct Launcher : StoreListener {
    std::function<ProcessingResult(const Product&)> onPurchase;
    bool ready = false;
    void OnInitialized() override { ready = true; }
    void OnInitializeFailed(InitializationFailureReason, const std::string&) override {}
    ProcessingResult ProcessPurchase(const Product& purchased) override { return onPurchase(purchased); }
    void OnPurchaseFailed(const Product&, const PurchaseFailureDescription&) override {}
};

// A launch that buys for ever, confirming nothing.
int Shopper(const std::string& dataPath) {
    Engine::ApplicationInfo info;
    info.PersistentDataPath = dataPath;
    Engine::Application::ResetForTests(info);
    StoreClient store;
    store.Scripted().SetDelay(std::chrono::milliseconds(0));
    // The 3 ms give each purchase a time in flight, in which the kill can strike.
    store.Scripted().Set("Purchase", Vendors::Outcome::Answer().After(std::chrono::milliseconds(3)));
    Launcher listener;
    size_t next = 0;
    bool buying = false;
    listener.onPurchase = [&](const Product& product) {
        std::printf("delivered %s\n", product.transactionId.c_str());
        // SIGKILL skips the flush at exit, so without this line a delivery could be lost from the
        // output although the listener got it.
        std::fflush(stdout);
        buying = false;
        // Pending leaves the transaction open in the file, which is what the next launch has to
        // find.
        return ProcessingResult::Pending;
    };
    store.Initialize(&listener, Products);
    for (;;) {
        Engine::Application::StepFrame(1.0f / 60);
        if (listener.ready && !buying) {
            // An open transaction blocks its product: buy one that is free
            // (once all three are open, only a restart unblocks them).
            for (size_t tries = 0; tries < Products.size() && !buying; ++tries, ++next) {
                // next carries on between frames, so products take turns: after buying coins_a it
                // is 1 and the search goes on with coins_b. The modulo wraps it round the list.
                const auto product = store.WithId(Products[next % Products.size()].id);
                if (product && !product->hasReceipt) {
                    // Set before the purchase starts, because the delivery clears it; the other
                    // way round, a quick answer could be overwritten.
                    buying = true;
                    store.InitiatePurchase(product->id, "payload");
                }
            }
        }
    }
}

// A launch that confirms every delivery; prints each and ends quietly.
int Confirmer(const std::string& dataPath) {
    Engine::ApplicationInfo info;
    info.PersistentDataPath = dataPath;
    Engine::Application::ResetForTests(info);
    StoreClient store;
    store.Scripted().SetDelay(std::chrono::milliseconds(0));
    Launcher listener;
    listener.onPurchase = [&](const Product& product) {
        std::printf("delivered %s\n", product.transactionId.c_str());
        store.ConfirmPendingPurchase(product);
        // The explicit call above has already confirmed the purchase, so the result doesn't report
        // it complete a second time.
        return ProcessingResult::Pending;
    };
    store.Initialize(&listener, Products);
    // Runs at least 30 frames to give redeliveries time to arrive, and longer if the store isn't
    // ready by then.
    for (int frame = 0; frame < 30 || !listener.ready; ++frame) Engine::Application::StepFrame(1.0f / 60);
    std::printf("done\n");
    return 0;
}

// A multiset keeps repeated ids, so a transaction delivered twice in one launch can be noticed.
std::multiset<std::string> Delivered(const std::string& output) {
    std::multiset<std::string> ids;
    std::istringstream lines(output);
    // Other words such as "done" are skipped. If the output breaks off right after "delivered",
    // reading the id fails and nothing is added.
    for (std::string word, id; lines >> word;)
        if (word == "delivered" && lines >> id) ids.insert(id);
    return ids;
}

// Each round kills a shopper, reads the file for what is still open, and runs the confirmer twice:
// the first run must get exactly the open transactions, the second none. All rounds share one
// folder, so transactions confirmed earlier stay on file and must not come back.
TEST(VendorStoreKill, EveryChargedTransactionIsDeliveredUntilConfirmedAndNeverAfter) {
    TestSupport::ScratchDir data("store-kill");
    const std::string path = data.Path().string();
    const TestSupport::KillHarness shopper([&] { return Shopper(path); });
    const TestSupport::KillHarness confirmer([&] { return Confirmer(path); });
    std::set<std::string> everDelivered;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::string output;
        // The kill comes after 40, 77, 114 and 151 ms, so it hits different points of the launch.
        shopper.KillAfter(std::chrono::milliseconds(40 + 37 * round), &output);
        for (const auto& id : Delivered(output)) everDelivered.insert(id);

        StoreClient reader(StoreOptions{data / "vendors/store/transactions.json", "GooglePlay"});
        std::set<std::string> open;
        {
            Engine::ApplicationInfo info;
            info.PersistentDataPath = path;
            Engine::Application::ResetForTests(info);
            Launcher quiet;
            // With no answer to Initialize this client only loads the file. quiet has no
            // onPurchase, so it must not be sent a delivery.
            reader.Scripted().Set("Initialize", Vendors::Outcome::NoAnswer());
            reader.Initialize(&quiet, Products);  // reads the file
            for (const auto& t : reader.Transactions()) {
                // This can hold more than the shopper printed: a purchase may be on file before
                // its delivery was heard of.
                if (!t.confirmed) open.insert(t.transactionId);
                // What remains after the loop was delivered but never stored, so the set must end
                // up empty.
                everDelivered.erase(t.transactionId);  // what the shopper heard of is on file
            }
            Engine::Application::ResetForTests();
        }
        EXPECT_TRUE(everDelivered.empty()) << "a delivered purchase missing from the store's file";

        std::string confirmed;
        ASSERT_TRUE(confirmer.RunToEnd(&confirmed).Exited()) << confirmed;
        const auto redelivered = Delivered(confirmed);
        // Comparing sets hides duplicates, so the sizes are compared as well: ids a, a, b match
        // the set {a, b} but count three.
        EXPECT_EQ(std::set<std::string>(redelivered.begin(), redelivered.end()), open);
        EXPECT_EQ(redelivered.size(), open.size()) << "a transaction delivered twice in one launch";

        std::string after;
        ASSERT_TRUE(confirmer.RunToEnd(&after).Exited()) << after;
        EXPECT_TRUE(Delivered(after).empty()) << "delivered again after its confirm";
    }
    StoreClient final(StoreOptions{data / "vendors/store/transactions.json", "GooglePlay"});
    Engine::ApplicationInfo info;
    info.PersistentDataPath = path;
    Engine::Application::ResetForTests(info);
    Launcher quiet;
    final.Scripted().Set("Initialize", Vendors::Outcome::NoAnswer());
    final.Initialize(&quiet, Products);
    // Without this check an empty file would let the loop below pass without testing anything.
    EXPECT_FALSE(final.Transactions().empty());
    for (const auto& t : final.Transactions()) {
        EXPECT_TRUE(t.confirmed) << t.transactionId;
        // Exactly one confirm each, although the confirmer ran again on the same file after every
        // round.
        EXPECT_EQ(t.confirms, 1) << t.transactionId;
    }
    Engine::Application::ResetForTests();
}

}  // namespace
