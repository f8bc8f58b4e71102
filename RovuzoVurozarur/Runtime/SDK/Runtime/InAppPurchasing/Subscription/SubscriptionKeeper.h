#pragma once
// SubscriptionKeeper: the player's store subscriptions, the part of the
// purchase service (IAPImpl) that keeps them, and the restore of earlier
// purchases. IAPImpl makes it when the store reports itself initialised and
// hands its calls through: the 60 s timer (CheckSubscription), the pause
// listener (OnPauseChanged), the syncs after a bought or orphan subscription
// purchase, and the IAP queries and restore.
//
// The state comes from the store's receipts alone: a subscription is active
// when the store's subscription information says subscribed (True) and not
// expired (anything but True; a store that cannot tell the expiry counts as
// active here). Each active subscription has one stored record
// (StorageSubscriptions::SubscriptionDetails in the common record, the map of
// the current store platform) keyed by its store product id. A sync:
//   - writes the record of each active subscription anew, then announces
//     EventSubscriptionSubscribed (no record before) or
//     EventSubscriptionRenewal (the record had another transaction id or
//     expiry date);
//   - removes the record of each of the game's subscription ids
//     (subProductIds) that is not active any more and announces
//     EventSubscriptionExpired once; records of other ids stay;
//   - saves the player record (IUserProfile::SaveToDiskNow) after changing
//     it and before any announcement, so a listener that grants something
//     never runs ahead of the record that says why. Before the storage is
//     fully initialised the save waits for it, like every save.
// Dates are read as UTC: the store writes UTC readings without a zone, and
// the device's time zone is no part of them (ToUnixTimeMilliseconds).
//
// Restore: RestorePurchases asks the store to deliver the owned
// non-consumables and subscriptions again, then answers the store ids of
// those still owned (non-consumables with a receipt, subscriptions subscribed
// and expired False). A restore asked for while one runs joins it: every
// caller is answered, in the order they asked, when it ends. Without
// initialisation, on a platform other than the iPhone player and Android,
// without a store client or without network the answer is an empty list,
// never an error.
//
// Logs product ids, flags and dates; never a receipt or transaction id.
//
// Threading: main thread only. The store's restore answer is queued to the
// main thread (forced, so it runs at a later drain) before anything reads it.
// Answers that arrive after the keeper is gone are dropped.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/Subscription/SubscriptionEvents.h"
#include "Vendors/Store/StoreTypes.h"

namespace Vendors::Store {
class StoreClient;
}

namespace DadodeZOZ::InAppPurchasing {

// Store product id -> subscription information.
using SubscriptionInfos = std::map<std::string, SubscriptionInfo>;
// Answers a restore with the store ids of the products it found owned.
using RestoreCallback = std::function<void(const std::vector<std::string>& productIds)>;

class SubscriptionKeeper {
public:
    // What the keeper reads of the purchase service. IAPImpl makes it in
    // OnInitialized, for instance:
    //   _subscriptions = std::make_unique<SubscriptionKeeper>(SubscriptionKeeper::Purchases{
    //       [this] { return IsInitialized(); }, _store, subProductIds,
    //       [this](const std::string& id) { return GetMappedProductId(id); }, IsIOSPlatform(), IsAndroid()});
    struct Purchases {
        // The store is initialised (IAP::IsInitialized).
        std::function<bool()> isInitialized;
        // The store's controller and extensions: its products, their
        // subscription information, the restore. Must outlive the keeper;
        // null reads as no store products and no restore.
        Vendors::Store::StoreClient* store = nullptr;
        // The game's subscription ids (store product ids): only their records expire.
        std::vector<std::string> subProductIds;
        // Game product id -> store product id (IAPImpl::GetMappedProductId);
        // none: ids are used as they are.
        std::function<std::string(const std::string&)> mappedProductId;
        // The engine reports the iPhone player (the Apple restore, and the
        // original transaction id of Apple receipts).
        bool isIPhonePlayer = false;
        // The engine reports Android (the Google Play restore).
        bool isAndroid = false;
    };

    explicit SubscriptionKeeper(Purchases purchases);
    ~SubscriptionKeeper();
    SubscriptionKeeper(const SubscriptionKeeper&) = delete;
    SubscriptionKeeper& operator=(const SubscriptionKeeper&) = delete;

    // Reads the active subscriptions from the store, updates the stored
    // records and announces the changes (see above); keeps and answers what
    // it found. Empty, and nothing changed, while the store is not initialised.
    SubscriptionInfos SyncLocalSubscriptionState();
    // The 60 s timer's tick (the timer's arguments are not used): syncs
    // when CurrentTimeMilliseconds() has reached the next fetching time, then
    // sets it 60000 ms later. The first such check raises
    // EventSubscriptionInitialized.
    void CheckSubscription();
    // The pause listener: on resume, when no record is stored but the store
    // reports an active subscription (expired False), syncs at once.
    void OnPauseChanged(bool paused);

    // The subscriptions the store reports subscribed and not expired (False:
    // an expiry the store cannot tell does not count here). Empty while the
    // store is not initialised. Changes nothing.
    SubscriptionInfos GetLocalAvailableSubscriptionInfos() const;
    // The information of a game (or store) product id that the last sync
    // found active and that has a stored record; none otherwise.
    std::optional<SubscriptionInfo> GetAvailableSubscriptionInfo(const std::string& productId) const;
    // The id is not empty and GetAvailableSubscriptionInfo has an answer.
    bool IsSubscribed(const std::string& productId) const;

    // Asks the store for a restore (see above); a null callback does nothing.
    void RestorePurchases(RestoreCallback restoreCompleted);
    // The store's restore answer, from any thread: queued to the main thread,
    // then the restore's callers are answered (an empty list on failure).
    void OnTransactionsRestored(bool success, const std::string& message);
    // Syncs, then answers the store ids of the owned non-consumables and
    // subscriptions; an empty list without network. `ignoreReceipt` is not used.
    void CheckSubscriptionAndNonConsumableState(bool ignoreReceipt, const RestoreCallback& checkCompleted);
    // The store products with a receipt that are non-consumable, or
    // subscriptions whose receipt passes the check and whose information
    // says subscribed True and expired False; never a consumable.
    std::vector<Vendors::Store::Product> GetAvailableSubscriptionAndNonConsumableProducts() const;

    // One log entry, "IAPManager: Subscription <id> info", with one indented
    // line per flag, date and period.
    static void PrintSubscriptionInfo(const SubscriptionInfo& info);
    // The Unix time in ms of a store date read as UTC; 0 for a date before
    // the year 1900 (the store's "no date").
    static std::int64_t ToUnixTimeMilliseconds(Vendors::Store::StoreDate date);
    // UTC now in Unix ms (SDKUtil::TimeDate, whose clock tests may replace).
    static std::int64_t CurrentTimeMilliseconds();

    // The active subscriptions of the last sync.
    const SubscriptionInfos& AvailableSubscriptions() const { return _availableSubscriptions; }
    // Unix ms before which CheckSubscription does not sync; 0 at first.
    std::int64_t NextFetchingTime() const { return _nextFetchingTime; }
    // The first periodic check has run.
    bool FirstCheckingFinished() const { return _firstCheckingFinished; }
    // A restore waits for the store's answer.
    bool IsRestoring() const { return !_restoreCompleted.empty(); }

private:
    // The information of one store product, logged; none when the store has
    // none (not a subscription, no receipt).
    std::optional<SubscriptionInfo> SubscriptionInfoOf(const Vendors::Store::Product& product) const;
    std::vector<Vendors::Store::Product> StoreProducts() const;
    std::string MappedProductId(const std::string& productId) const;
    bool IsInitialized() const;
    // The store's restore answer on the main thread.
    static void AnswerRestore(SubscriptionKeeper& keeper, bool success, const std::string& message);
    // Answers every caller of the running restore, in order.
    void CompleteRestore(const std::vector<std::string>& productIds);

    Purchases _purchases;
    SubscriptionInfos _availableSubscriptions;
    std::int64_t _nextFetchingTime = 0;
    bool _firstCheckingFinished = false;
    // The callers of the running restore; empty when none runs.
    std::vector<RestoreCallback> _restoreCompleted;
    // Answers queued or pending at the store hold it weakly.
    std::shared_ptr<SubscriptionKeeper*> _self;
};

}  // namespace DadodeZOZ::InAppPurchasing
