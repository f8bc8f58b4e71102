#pragma once
// StoreSession: the purchase service's session with the store: set-up, the
// product catalogue and the subscriptions.
//
// Init keeps the catalogue, loads the purchase journal and starts the
// store's initialisation; a failure is announced (EventIAPInitializeFailed)
// and retried every 5 s while the internet is reachable. Once the store is
// ready (EventIAPInitialized) the session holds its controller, the
// subscription group and the subscription keeper, and remembers which
// transactions the store delivered since (in memory only).
//
// The catalogue maps the game's product ids to the store's and keeps, per
// kind, which products the store reports with a receipt. Subscriptions are
// the subscription keeper's; the session forwards to it once it exists.
//
// IAPImpl owns one; the purchase flow and the recovery read it.
// Main thread only.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Engine/Tasks/Task.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/IAP.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/Subscription/SubscriptionGroup.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/Subscription/SubscriptionKeeper.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/UnfulfilledPayments.h"
#include "Vendors/Store/StoreClient.h"

namespace DadodeZOZ::InAppPurchasing {

enum class EProductType { UNKNOWN = -1, CONSUMABLE = 0, NONCONSUMABLE = 1, SUBSCRIPTION = 2 };

class IAPImpl;

class StoreSession {
public:
    // `service` is the store's listener and the owner whose lifetime the
    // retries check; `journal` the service's purchase journal.
    StoreSession(IAPImpl& service, Vendors::Store::StoreClient& store, UnfulfilledPayments& journal)
        : _service(service), _store(store), unfulfilledPayments(journal) {}
    StoreSession(const StoreSession&) = delete;
    StoreSession& operator=(const StoreSession&) = delete;

    // --- set-up
    void Init(const std::vector<std::string>& consumableProductIds,
              const std::vector<std::string>& nonconsumableProductIds, const std::vector<std::string>& subProductIds,
              const std::map<std::string, std::string>& productIdMapping,
              const std::vector<std::string>& subscriptionGroupProductIds);
    // The store is ready: controller, subscription group and keeper, the
    // catalogue's log and currency, EventIAPInitialized.
    void OnInitialized();
    void OnInitializeFailed(Vendors::Store::InitializationFailureReason reason);
    void OnInitializeFailed(Vendors::Store::InitializationFailureReason reason, const std::string& message);
    bool IsInitialized();

    // The store; its controller once it is ready (null before).
    Vendors::Store::StoreClient& Store() { return _store; }
    Vendors::Store::StoreClient* Controller() { return m_Controller; }
    // Made when the store is ready; null before.
    SubscriptionGroup* Group() { return m_SubscriptionGroup.get(); }
    // The store delivered this transaction since it became ready.
    void NoteDelivered(const std::string& transactionId) { _deliveredTransactions.insert(transactionId); }
    bool WasDelivered(const std::string& transactionId) const { return _deliveredTransactions.contains(transactionId); }

    // --- the catalogue
    std::string GetMappedProductId(const std::string& productId) const;
    EProductType GetProductTypeByProductId(const std::string& productId) const;
    std::optional<StoreProduct> GetProduct(const std::string& productId);
    std::optional<std::vector<StoreProduct>> GetAllProductInfo();
    std::optional<std::map<std::string, EProductType>> GetOwnedProducts();
    bool HasOwnedProduct(const std::string& productId);
    void SetProductInfo(const std::string& storeProductId, EProductType type, bool hasReceipt);

    // --- the journal's face, by game product id
    bool IsProductAlreadyOwned(const std::string& productId);
    void SetUnfulfilledPaymentId(const std::string& productId, const std::string& paymentId);
    std::string GetUserData(const std::string& productId);

    // --- subscriptions, kept by the subscription keeper
    void SyncLocalSubscriptionState();
    void CheckSubscription();
    void OnPauseChanged(bool paused);
    void RestorePurchases(RestoreCompleted restoreCompleted);
    std::optional<Vendors::Store::SubscriptionInfo> GetAvailableSubscriptionInfo(const std::string& productId);
    bool IsSubscribed(const std::string& productId);

private:
    void InitStorePurchase();
    void LogAvailableProduct(size_t index, const StoreProduct& product);
    void RetryInitialize();
    Engine::Task<> RetryLater(std::weak_ptr<IAPImpl> self);

    IAPImpl& _service;
    Vendors::Store::StoreClient& _store;
    Vendors::Store::StoreClient* m_Controller = nullptr;  // set by OnInitialized
    UnfulfilledPayments& unfulfilledPayments;
    std::vector<std::string> consumableProductIds;
    std::vector<std::string> subProductIds;
    std::vector<std::string> nonconsumableProductIds;
    std::map<std::string, std::string> productIdMapping;
    std::vector<std::string> subscriptionGroupProductIds;
    std::map<std::string, bool> consumableProductInfo;
    std::map<std::string, bool> nonconsumableProductInfo;
    std::map<std::string, bool> subscriptionProductInfo;
    bool isInitializing = false;
    std::unique_ptr<SubscriptionGroup> m_SubscriptionGroup;  // made by OnInitialized
    std::unique_ptr<SubscriptionKeeper> _subscriptions;      // made by OnInitialized
    // Transactions delivered since the store became ready (ids stay in
    // memory only), so a FULFILLED entry the store no longer holds is known.
    std::set<std::string> _deliveredTransactions;
};

}  // namespace DadodeZOZ::InAppPurchasing
