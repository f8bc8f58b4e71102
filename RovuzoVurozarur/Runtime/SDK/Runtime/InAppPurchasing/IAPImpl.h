#pragma once
// IAPImpl: the purchase service behind IAP, and the store's listener.
//
// It is a facade over three parts that share its purchase journal
// (UnfulfilledPayments), and forwards each operation to one of them:
//   - StoreSession.h: store set-up and its retry, the product catalogue and
//     the subscriptions;
//   - PurchaseFlow.h: prepare -> store purchase -> verify -> fulfil -> store
//     confirm, each step committed to the journal before the outside step
//     that depends on it, and what a verified purchase records and reports;
//   - PurchaseRecovery.h: purchases that outlived their flow, and the game
//     logic's VerifyUnfulfilledPayment of what the journal still holds.
// What it keeps itself: once the store is ready (OnInitialized) two 60 s
// timers of scaled time run on its frame listener: the announcement of the
// first pending journal entry (which also lets revenue the player record
// refused be handed over again) and the subscription check; the revenue
// waiting in the journal is handed to the record at every frame; and the
// store's open transactions not delivered by the next drain of the
// main-thread queue settle the FULFILLED entries.
//
// Logging: product ids, payment ids, statuses and reasons; never a receipt,
// a transaction id, user data or the journal's content.
//
// Threading: main thread only. The store calls its listener there, backend
// answers arrive there, and every step after a verify or fulfil answer runs
// at a later drain of the main-thread queue. Every answer and later step
// checks that the service is still there.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/IAP.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/PurchaseFlow.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/PurchaseRecovery.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/PurchaseStep.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/StoreSession.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/UnfulfilledPayments.h"
#include "Vendors/Store/StoreClient.h"

namespace DadodeZOZ::InAppPurchasing {

class IAPImpl : public IAP, public Vendors::Store::StoreListener, public std::enable_shared_from_this<IAPImpl> {
public:
    // The store the service talks to; the process's store by default.
    explicit IAPImpl(Vendors::Store::StoreClient& store = Vendors::Store::StoreClient::Shared());
    ~IAPImpl() override;
    IAPImpl(const IAPImpl&) = delete;
    IAPImpl& operator=(const IAPImpl&) = delete;

    // Test hook: called at each PurchaseStep, exactly when its state is
    // durable (see PurchaseStep.h). Null by default.
    static void SetStepObserver(std::function<void(PurchaseStep)> observer) {
        PurchaseFlow::SetStepObserver(std::move(observer));
    }
    // The engine reports the iPhone player.
    static bool IsIOSPlatform();

    // --- the store's listener
    void OnInitialized() override;
    void OnInitializeFailed(Vendors::Store::InitializationFailureReason reason) override {
        _session.OnInitializeFailed(reason);
    }
    void OnInitializeFailed(Vendors::Store::InitializationFailureReason reason, const std::string& message) override {
        _session.OnInitializeFailed(reason, message);
    }
    Vendors::Store::ProcessingResult ProcessPurchase(const StoreProduct& purchase) override {
        return _purchases.ProcessPurchase(purchase);
    }
    void OnPurchaseFailed(const StoreProduct& product,
                          const Vendors::Store::PurchaseFailureDescription& description) override {
        _purchases.OnPurchaseFailed(product, description);
    }
    // Logs the failure with the store's error code; the detailed form above
    // handles it.
    void OnPurchaseFailed(const StoreProduct& product, FailureReason reason) override {
        _purchases.OnPurchaseFailed(product, reason);
    }

    // --- IAP
    void Init(const std::vector<std::string>& consumableProductIds,
              const std::vector<std::string>& nonconsumableProductIds, const std::vector<std::string>& subProductIds,
              const std::map<std::string, std::string>& productIdMapping,
              const std::vector<std::string>& subscriptionGroupProductIds) override {
        _session.Init(consumableProductIds, nonconsumableProductIds, subProductIds, productIdMapping,
                      subscriptionGroupProductIds);
    }
    void PurchaseProduct(const std::string& productId, PurchaseResult cb, const std::string&,
                         const std::string& userData) override {
        _purchases.PurchaseProduct(productId, std::move(cb), userData);
    }
    std::optional<StoreProduct> GetProduct(const std::string& productId) override {
        return _session.GetProduct(productId);
    }
    std::optional<std::vector<StoreProduct>> GetAllProductInfo() override { return _session.GetAllProductInfo(); }
    bool IsProductAlreadyOwned(const std::string& productId) override {
        return _session.IsProductAlreadyOwned(productId);
    }
    void SetUnfulfilledPaymentId(const std::string& productId, const std::string& paymentId) override {
        _session.SetUnfulfilledPaymentId(productId, paymentId);
    }
    void VerifyUnfulfilledPayment(PurchaseResult cb, const std::string& productId) override {
        _recovery.VerifyUnfulfilledPayment(std::move(cb), productId);
    }
    bool IsInitialized() override { return _session.IsInitialized(); }
    bool HasOwnedProduct(const std::string& productId) override { return _session.HasOwnedProduct(productId); }
    void RestorePurchases(RestoreCompleted restoreCompleted) override {
        _session.RestorePurchases(std::move(restoreCompleted));
    }
    std::string GetUserData(const std::string& productId) override { return _session.GetUserData(productId); }
    std::optional<Vendors::Store::SubscriptionInfo> GetAvailableSubscriptionInfo(
        const std::string& productId) override {
        return _session.GetAvailableSubscriptionInfo(productId);
    }
    bool IsSubscribed(const std::string& productId) override { return _session.IsSubscribed(productId); }
    void OpenStoreSubscriptionSettings() override {}

    // --- read by tests and the kill proofs
    const UnfulfilledPayments& Journal() const { return unfulfilledPayments; }
    bool IsPurchaseInProgress() const { return _purchases.IsPurchaseInProgress(); }
    std::string GetMappedProductId(const std::string& productId) const {
        return _session.GetMappedProductId(productId);
    }
    EProductType GetProductTypeByProductId(const std::string& productId) const {
        return _session.GetProductTypeByProductId(productId);
    }
    std::optional<std::map<std::string, EProductType>> GetOwnedProducts() { return _session.GetOwnedProducts(); }

private:
    void OnFrame();
    void OnPauseChanged(bool paused) { _session.OnPauseChanged(paused); }

    // The journal comes first: every part holds it.
    UnfulfilledPayments unfulfilledPayments;
    StoreSession _session;
    PurchaseFlow _purchases;
    PurchaseRecovery _recovery;

    bool _frameListening = false;
    bool _pauseListening = false;
    // The module system's generation when the frame listener went in: a
    // service dropped by a reset must not unregister from a driver that is gone.
    std::uint64_t _listenerGeneration = 0;
    float _announceElapsed = 0;
    float _subscriptionElapsed = 0;
};

}  // namespace DadodeZOZ::InAppPurchasing
