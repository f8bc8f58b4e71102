/*
 * Runs a SubscriptionKeeper against a simulated store whose time moves only when a test changes
 * storeNow. A purchase made with Buy goes to the store, which delivers it to the listener on a
 * later frame; the keeper learns of it when a test calls one of its checks, then updates the
 * records behind Stored() and raises events. The fixture collects those events until TakeEvents
 * hands them over and empties the list. The keeper works on a plain pointer to the store, so it
 * has to be destroyed first.
 */
#pragma once
// Shared by the subscription tests: the player save of a launched app (fully
// initialised, SaveTestSupport.h), the store stand-in on a file and a clock
// of its own with subscriptions, a non-consumable and a consumable on sale,
// and a SubscriptionKeeper over it as the purchase service makes one. The
// events the keeper raises are recorded as "Subscribed:<id>", ...
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/EventBus.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/Subscription/SubscriptionKeeper.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageCommon.h"
#include "SaveTestSupport.h"
#include "Vendors/Store/StoreClient.h"

namespace SubscriptionTesting {

using namespace std::chrono_literals;
namespace IAP = DadodeZOZ::InAppPurchasing;
namespace Store = Vendors::Store;
using IAP::SubscriptionKeeper;
using Records = DadodeZOZ::Save::StorageSubscriptions::DetailsMap;
using Details = DadodeZOZ::Save::StorageSubscriptions::SubscriptionDetails;

// A fixed 30 days, not a calendar month, so the expected dates are plain sums.
inline constexpr auto Month = std::chrono::hours(24 * 30);

// Milliseconds since 1970 in UTC, the unit of the dates in the records; fractions of a millisecond
// are cut off.
inline std::int64_t Ms(std::chrono::system_clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

// Answers every purchase Complete, so the store confirms it at once.
struct Listener : Store::StoreListener {
    // Set by the store for SetUp's wait. The fixture has its own flag of the same name, which is
    // what the keeper reads.
    bool initialized = false;
    int delivered = 0;
    int failed = 0;
    void OnInitialized() override { initialized = true; }
    void OnInitializeFailed(Store::InitializationFailureReason, const std::string&) override {}
    Store::ProcessingResult ProcessPurchase(const Store::Product&) override {
        // Counted and never reset, so Buy can tell a new delivery from earlier ones by comparing
        // counts.
        ++delivered;
        return Store::ProcessingResult::Complete;
    }
    void OnPurchaseFailed(const Store::Product&, const Store::PurchaseFailureDescription&) override { ++failed; }
};

class SubscriptionTest : public SaveTesting::SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        // The app is launched before the keeper is made, because the records it works on live in
        // the installed storage.
        LaunchFull();
        store = std::make_unique<Store::StoreClient>(Store::StoreOptions{folder / "store.json"});
        // No waiting time, but the answers still arrive through frames, which is why the helpers
        // wait with frames.Until.
        store->Scripted().SetDelay(0ms);
        // Reads storeNow each time the store asks, so a test moves the store's time by changing
        // the member.
        store->SetClock([this] { return storeNow; });
        // vip_old is the one product whose expiry the store does not report; the tests use it for
        // subscriptions with an unknown end.
        store->SetCatalog({Listed("vip_month", Store::ProductType::Subscription),
                           Listed("vip_year", Store::ProductType::Subscription),
                           Listed("vip_old", Store::ProductType::Subscription, false),
                           Listed("no_ads", Store::ProductType::NonConsumable),
                           Listed("gems", Store::ProductType::Consumable)});
        store->Initialize(&listener, {{"vip_month", Store::ProductType::Subscription},
                                      {"vip_year", Store::ProductType::Subscription},
                                      {"vip_old", Store::ProductType::Subscription},
                                      {"no_ads", Store::ProductType::NonConsumable},
                                      {"gems", Store::ProductType::Consumable}});
        ASSERT_TRUE(frames.Until("the store's initialisation", [this] { return listener.initialized; }));
        // Subscribed before the keeper is made, so no event it raises can be missed.
        listeners = {
            DadodeZOZ::Core::EventBus::Subscribe<IAP::EventSubscriptionSubscribed>([this](const auto& e) {
                events.push_back("Subscribed:" + e.productId);
                infos.push_back(e.subscriptionInfo);
                // Runs after the event is recorded and still inside the raise, which lets a test
                // look at the state a listener would find.
                if (onSubscribed) onSubscribed(e);
            }),
            DadodeZOZ::Core::EventBus::Subscribe<IAP::EventSubscriptionRenewal>([this](const auto& e) {
                events.push_back("Renewal:" + e.productId);
                // Only Subscribed and Renewal events add an info, so the positions in infos and
                // events do not correspond once another event is recorded.
                infos.push_back(e.subscriptionInfo);
            }),
            DadodeZOZ::Core::EventBus::Subscribe<IAP::EventSubscriptionExpired>(
                [this](const auto& e) { events.push_back("Expired:" + e.productId); }),
            DadodeZOZ::Core::EventBus::Subscribe<IAP::EventSubscriptionInitialized>(
                [this](const auto&) { events.push_back("Initialized"); }),
        };
        keeper = MakeKeeper(true);
    }
    void TearDown() override {
        // The keeper goes before the store it points to. A test may already have reset it, which
        // makes this a no-op.
        keeper.reset();
        store.reset();
        SaveTest::TearDown();
    }

    static Store::Listing Listed(const std::string& id, Store::ProductType type, bool reportsExpiry = true) {
        Store::Listing listing;
        listing.id = listing.title = id;
        listing.type = type;
        // Set for each type to keep the helper simple; the period has a meaning only for
        // subscriptions.
        listing.subscriptionPeriod = Month;
        listing.reportsExpiry = reportsExpiry;
        return listing;
    }

    // A keeper as IAPImpl makes it; game ids "game.<id>" map to store ids.
    std::unique_ptr<SubscriptionKeeper> MakeKeeper(bool android, bool iPhonePlayer = false) {
        // `initialized` is read through the lambda at each question, so a test can change it after
        // the keeper is made. The store is passed as a plain pointer and stays owned by the
        // fixture.
        return std::make_unique<SubscriptionKeeper>(SubscriptionKeeper::Purchases{
            [this] { return initialized; },
            store.get(),
            {"vip_month", "vip_year", "vip_old"},
            [](const std::string& id) { return id.starts_with("game.") ? id.substr(5) : id; },
            iPhonePlayer,
            android});
    }

    // The store charges the player for `productId` (confirmed at once).
    void Buy(const std::string& productId) {
        // Remembered first, so that a second purchase waits for its own delivery: with 1 delivered
        // before, the wait ends at 2. A failing ASSERT leaves only Buy, not the test that called
        // it.
        const int before = listener.delivered;
        store->InitiatePurchase(productId, "pay-" + productId);
        ASSERT_TRUE(frames.Until("the purchase's delivery", [&] { return listener.delivered > before; })) << productId;
    }

    // A reference to the live records, not a copy: what a test sets or removes here is what the
    // keeper finds next.
    static Records& Stored() {
        return SaveTesting::InstalledStorage()->Get<DadodeZOZ::Save::StorageCommon>()->Subscriptions().Details();
    }
    // Leaves an empty list behind, so each expectation covers just the events since the last call.
    std::vector<std::string> TakeEvents() { return std::exchange(events, {}); }

    // 1 March 2026, 09:00 UTC: a fixed start, so results do not depend on the day the tests run.
    std::chrono::system_clock::time_point storeNow = std::chrono::sys_days{std::chrono::year{2026} / 3 / 1} + 9h;
    // Declared before the store, which holds its address, and therefore destroyed after it.
    Listener listener;
    std::unique_ptr<Store::StoreClient> store;
    bool initialized = true;
    std::unique_ptr<SubscriptionKeeper> keeper;
    std::vector<std::string> events;
    std::vector<IAP::SubscriptionInfo> infos;
    std::function<void(const IAP::EventSubscriptionSubscribed&)> onSubscribed;
    std::vector<DadodeZOZ::Core::EventBus::ListenerPtr> listeners;
};

}  // namespace SubscriptionTesting
