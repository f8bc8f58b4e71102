#pragma once
// IAP: the purchase service as the game logic sees it. Resolved through the
// SDK registry (SDK::Of<IAP>) once the login-finish step has installed it
// (IAPModule); the game logic then calls Init with its product catalogue.
//
// Product ids: the game's ids; the service maps them to the store's ids
// (productIdMapping of Init; an id the mapping lacks is its own store id).
//
// Every purchase or recovery answers through one result callback, called
// once per flow: (success, game product id, store product or none, store
// failure reason).
//
// Main thread only.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Interface/IAutoResolvable.h"
#include "Vendors/Store/StoreTypes.h"

namespace DadodeZOZ::InAppPurchasing {

using StoreProduct = Vendors::Store::Product;
using FailureReason = Vendors::Store::PurchaseFailureReason;
using PurchaseResult = std::function<void(bool success, const std::string& productId,
                                          const std::optional<StoreProduct>& product, FailureReason reason)>;
using RestoreCompleted = std::function<void(const std::vector<std::string>& productIds)>;

class IAP : public Core::IAutoResolvable {
public:
    // Sets up the store with the game's catalogue; ignored while a set-up
    // runs or once the store is ready. A failed set-up is retried every 5 s.
    virtual void Init(const std::vector<std::string>& consumableProductIds,
                      const std::vector<std::string>& nonconsumableProductIds,
                      const std::vector<std::string>& subProductIds,
                      const std::map<std::string, std::string>& productIdMapping,
                      const std::vector<std::string>& subscriptionGroupProductIds) = 0;
    // Buys a product: prepare at the backend, store purchase, verify, fulfil,
    // store confirm. `attribution` is not used; `userData` stays with the
    // journal entry (GetUserData).
    virtual void PurchaseProduct(const std::string& productId, PurchaseResult cb, const std::string& attribution,
                                 const std::string& userData) = 0;
    // None before initialisation or for a product the store does not have.
    virtual std::optional<StoreProduct> GetProduct(const std::string& productId) = 0;
    virtual std::optional<std::vector<StoreProduct>> GetAllProductInfo() = 0;
    // The journal holds a receipt of the product that is not finished.
    virtual bool IsProductAlreadyOwned(const std::string& productId) = 0;
    virtual void SetUnfulfilledPaymentId(const std::string& productId, const std::string& paymentId) = 0;
    // Completes the first journal entry with a receipt (of `productId` when
    // it is not empty): fulfil, verify or prepare again as it stands.
    virtual void VerifyUnfulfilledPayment(PurchaseResult cb, const std::string& productId) = 0;
    virtual bool IsInitialized() = 0;
    virtual bool HasOwnedProduct(const std::string& productId) = 0;
    virtual void RestorePurchases(RestoreCompleted restoreCompleted) = 0;
    virtual std::string GetUserData(const std::string& productId) = 0;
    virtual std::optional<Vendors::Store::SubscriptionInfo> GetAvailableSubscriptionInfo(
        const std::string& productId) = 0;
    virtual bool IsSubscribed(const std::string& productId) = 0;
    // Does nothing.
    virtual void OpenStoreSubscriptionSettings() = 0;
};

}  // namespace DadodeZOZ::InAppPurchasing
