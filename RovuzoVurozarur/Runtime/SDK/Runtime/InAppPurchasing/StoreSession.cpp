// StoreSession: store set-up, the product catalogue and the subscriptions.
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/StoreSession.h"

#include <fmt/format.h>

#include <algorithm>

#include "Engine/App/Application.h"
#include "Engine/Console/Console.h"
#include "Engine/Net/Network.h"
#include "Engine/Tasks/Delay.h"
#include "Engine/Tasks/Forget.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/EventBus.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/IAPEvents.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/IAPImpl.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/IAPUtils.h"

namespace DadodeZOZ::InAppPurchasing {

namespace {

using Engine::Console;
using Vendors::Store::InitializationFailureReason;
using Vendors::Store::ProductDefinition;
using Vendors::Store::ProductType;

constexpr double RetryDelaySeconds = 5.0;

bool Contains(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

// Does nothing once the store is ready or while an attempt is running, so a second call with other
// lists is ignored, not merged. The lists are kept because a retry passes them in again. The three
// product lists hold store ids; the mapping's keys are the game's ids and its values the store's.
// The journal is loaded for each attempt that gets past the guard.
void StoreSession::Init(const std::vector<std::string>& consumables, const std::vector<std::string>& nonconsumables,
                        const std::vector<std::string>& subscriptions,
                        const std::map<std::string, std::string>& mapping,
                        const std::vector<std::string>& subscriptionGroup) {
    if (IsInitialized() || isInitializing) return;
    consumableProductIds = consumables;
    nonconsumableProductIds = nonconsumables;
    subProductIds = subscriptions;
    productIdMapping = mapping;
    subscriptionGroupProductIds = subscriptionGroup;
    unfulfilledPayments.Load();
    // Set before the store is called: should the store answer during that call, the answer's reset
    // of the flag has to come last.
    isInitializing = true;
    InitStorePurchase();
}

// A product's kind comes only from the list that holds it, so an id in two lists is sent twice,
// once per kind. The listener given to the store is the service, which has to pass the answers on
// to OnInitialized or OnInitializeFailed.
void StoreSession::InitStorePurchase() {
    if (IsInitialized()) return;
    std::vector<ProductDefinition> products;
    for (const auto& id : consumableProductIds) products.push_back({id, ProductType::Consumable});
    for (const auto& id : nonconsumableProductIds) products.push_back({id, ProductType::NonConsumable});
    for (const auto& id : subProductIds) products.push_back({id, ProductType::Subscription});
    Console::Info("IAPManager: InitStorePurchase: initializing the store with " + std::to_string(products.size()) +
                  " products");
    // The list is moved away here, which is why its size is logged before.
    _store.Initialize(&_service, std::move(products));
}

// The order matters. The controller comes first, because IsInitialized and what is built below
// depend on it; the group and the keeper follow, then the catalogue, and the event goes out last
// so that its listeners find all of it in place. The delivered transactions start empty, since
// they count from this moment.
void StoreSession::OnInitialized() {
    isInitializing = false;
    Console::Info("IAPManager: On Initialized Successfully !");
    m_Controller = &_store;
    _deliveredTransactions.clear();
    m_SubscriptionGroup = std::make_unique<SubscriptionGroup>(m_Controller, subscriptionGroupProductIds);
    // The keeper gets readiness and id mapping as calls into this session, so it sees their
    // current values. The calls capture this, which holds because the session owns the keeper.
    _subscriptions = std::make_unique<SubscriptionKeeper>(SubscriptionKeeper::Purchases{
        [this] { return IsInitialized(); }, m_Controller, subProductIds,
        [this](const std::string& id) { return GetMappedProductId(id); }, IAPImpl::IsIOSPlatform(),
        Engine::Application::Platform() == Engine::RuntimePlatform::Android});

    const std::vector<StoreProduct> products = m_Controller->Products();
    for (size_t i = 0; i < products.size(); ++i) {
        const StoreProduct& product = products[i];
        // A product without metadata is neither logged nor entered in the receipt maps; until
        // SetProductInfo names it, GetOwnedProducts does not know it.
        if (!product.metadata) continue;
        LogAvailableProduct(i, product);
        IAPUtils::TakeDeviceCurrency(*product.metadata);
    }
    Core::EventBus::Dispatch(EventIAPInitialized());
}

// Besides logging, this fills the receipt maps that GetOwnedProducts reads. A product is entered
// under each kind whose list holds its store id, and one that is in no list is passed over. The
// caller must have checked that the metadata is there, as it is dereferenced at once.
void StoreSession::LogAvailableProduct(size_t index, const StoreProduct& product) {
    const auto& meta = *product.metadata;
    const std::pair<const std::vector<std::string>*, std::map<std::string, bool>*> kinds[] = {
        {&nonconsumableProductIds, &nonconsumableProductInfo},
        {&consumableProductIds, &consumableProductInfo},
        {&subProductIds, &subscriptionProductInfo},
    };
    for (const auto& [ids, info] : kinds) {
        if (!Contains(*ids, product.id)) continue;
        (*info)[product.id] = product.hasReceipt;
        Console::Info(fmt::format("IAPManager: 可用商品 {0} : {1}|{2}|{3}|是否已购买:{4}|{5}|{6}|{7}", index,
                                  meta.localizedTitle, product.storeSpecificId, product.id,
                                  product.hasReceipt ? "True" : "False", meta.localizedPriceString,
                                  meta.localizedDescription, meta.isoCurrencyCode));
    }
}

// Adds the store's own message to the log, then leaves the advice, the event and the retry to the
// other overload, so both ways in end the same.
void StoreSession::OnInitializeFailed(InitializationFailureReason reason, const std::string& message) {
    isInitializing = false;
    Console::Error(std::string("IAPManager: OnInitializeFailed. Reason: ") + Vendors::Store::ReasonName(reason) +
                   ". Message: " + message);
    OnInitializeFailed(reason);
}

void StoreSession::OnInitializeFailed(InitializationFailureReason reason) {
    isInitializing = false;
    // The reason only selects the advice in the log; whichever it is, the event and the retry
    // below follow.
    switch (reason) {
        case InitializationFailureReason::PurchasingUnavailable:
            Console::Error("IAPManager: Billing disabled! Ask the user if billing is disabled in device settings.");
            break;
        case InitializationFailureReason::NoProductsAvailable:
            Console::Error(
                "IAPManager: No products available for purchase! Developer configuration error; check product "
                "metadata!");
            break;
        case InitializationFailureReason::AppNotKnown:
            Console::Error("IAPManager: Is your App correctly uploaded on the relevant publisher console?");
            break;
    }
    // Sent for each failed attempt, so a listener can receive it several times before the store is
    // ready.
    Core::EventBus::Dispatch(EventIAPInitializeFailed());
    RetryInitialize();
}

// Starts a wait and returns at once. The weak handle comes from the service, so the service must
// be held by a shared_ptr; otherwise the handle is empty and the wait ends without an attempt.
void StoreSession::RetryInitialize() {
    Console::Info("RetryInitialize......");
    if (IsInitialized()) return;
    Engine::Forget(RetryLater(_service.weak_from_this()));
}

// The handle is taken by value so that it lives in the coroutine across the wait. The session
// belongs to the service, so no member may be touched after the wait until the lock has succeeded;
// self then keeps both alive to the end.
Engine::Task<> StoreSession::RetryLater(std::weak_ptr<IAPImpl> weak) {
    co_await Engine::Delay(RetryDelaySeconds, true);
    const auto self = weak.lock();
    if (!self) co_return;
    // No attempt is possible now, so another wait begins. For example, if the connection returns
    // 12 s after a failure, the checks at 5 s and 10 s only wait again and the one at 15 s calls
    // Init.
    if (Engine::Network::Reachability() == Engine::NetworkReachability::NotReachable || isInitializing) {
        RetryInitialize();
        co_return;
    }
    Console::Info("RetryInitialize......Init");
    // The arguments are the session's own members, so Init assigns each to itself, which the
    // standard containers allow. If the store became ready during the wait, Init returns at its
    // guard.
    Init(consumableProductIds, nonconsumableProductIds, subProductIds, productIdMapping, subscriptionGroupProductIds);
}

// ---- the catalogue ----

bool StoreSession::IsInitialized() { return m_Controller != nullptr; }

// An id without a mapping comes back unchanged, so a product whose game and store ids are equal
// needs no entry. With {"coins": "store.coins"}, "coins" gives "store.coins" and "gems" gives
// "gems".
std::string StoreSession::GetMappedProductId(const std::string& productId) const {
    const auto mapped = productIdMapping.find(productId);
    return mapped == productIdMapping.end() ? productId : mapped->second;
}

// The lists hold store ids, hence the mapping first. An id in several lists takes the first kind
// in the order consumable, non-consumable, subscription.
EProductType StoreSession::GetProductTypeByProductId(const std::string& productId) const {
    if (productId.empty()) return EProductType::UNKNOWN;
    const std::string mapped = GetMappedProductId(productId);
    if (Contains(consumableProductIds, mapped)) return EProductType::CONSUMABLE;
    if (Contains(nonconsumableProductIds, mapped)) return EProductType::NONCONSUMABLE;
    if (Contains(subProductIds, mapped)) return EProductType::SUBSCRIPTION;
    return EProductType::UNKNOWN;
}

// None means either that the store is not ready or that the controller has no answer for the
// mapped id; IsInitialized tells the two apart.
std::optional<StoreProduct> StoreSession::GetProduct(const std::string& productId) {
    if (!IsInitialized()) return std::nullopt;
    return m_Controller->WithId(GetMappedProductId(productId));
}

std::optional<std::vector<StoreProduct>> StoreSession::GetAllProductInfo() {
    if (!IsInitialized()) return std::nullopt;
    return m_Controller->Products();
}

// Answers from the receipt maps, not from the store, so it is as current as the last OnInitialized
// or SetProductInfo. None means not ready, while an empty map means that nothing is owned.
std::optional<std::map<std::string, EProductType>> StoreSession::GetOwnedProducts() {
    if (!IsInitialized()) return std::nullopt;
    std::map<std::string, EProductType> owned;
    const std::pair<const std::map<std::string, bool>*, EProductType> kinds[] = {
        {&consumableProductInfo, EProductType::CONSUMABLE},
        {&nonconsumableProductInfo, EProductType::NONCONSUMABLE},
        {&subscriptionProductInfo, EProductType::SUBSCRIPTION},
    };
    for (const auto& [info, type] : kinds)
        for (const auto& [storeId, hasReceipt] : *info) {
            if (!hasReceipt) continue;
            // The maps are keyed by store id. Where the journal has an entry for it, the result
            // uses that entry's ProductId, else the store id itself.
            const auto entry = unfulfilledPayments.Find(storeId);
            owned[entry ? entry->ProductId : storeId] = type;
        }
    return owned;
}

bool StoreSession::HasOwnedProduct(const std::string& productId) {
    if (productId.empty() || !IsInitialized()) return false;
    // The dereference relies on the IsInitialized test above, the one condition under which
    // GetOwnedProducts gives none.
    return GetOwnedProducts()->contains(productId);
}

// Takes the store's id, not the game's, since the maps are keyed by it. An UNKNOWN kind has no map
// and changes nothing.
void StoreSession::SetProductInfo(const std::string& storeProductId, EProductType type, bool hasReceipt) {
    switch (type) {
        case EProductType::CONSUMABLE: consumableProductInfo[storeProductId] = hasReceipt; break;
        case EProductType::NONCONSUMABLE: nonconsumableProductInfo[storeProductId] = hasReceipt; break;
        case EProductType::SUBSCRIPTION: subscriptionProductInfo[storeProductId] = hasReceipt; break;
        case EProductType::UNKNOWN: break;
    }
}

// ---- the journal's face ----

bool StoreSession::IsProductAlreadyOwned(const std::string& productId) {
    return unfulfilledPayments.IsProductAlreadyOwned(GetMappedProductId(productId));
}

// Both ids are required: an empty one is logged and the journal stays as it was. The journal is
// addressed by store id, as in IsProductAlreadyOwned.
void StoreSession::SetUnfulfilledPaymentId(const std::string& productId, const std::string& paymentId) {
    if (productId.empty() || paymentId.empty()) {
        Console::Error("IAPManager: SetUnfulfilledPaymentId error productId : " + productId +
                       " paymentId: " + paymentId);
        return;
    }
    (void)unfulfilledPayments.SetPaymentId(GetMappedProductId(productId), paymentId);
}

// The journal gets both ids, the store's first and then the game's as the caller gave it.
std::string StoreSession::GetUserData(const std::string& productId) {
    return unfulfilledPayments.GetUserData(GetMappedProductId(productId), productId);
}

// ---- subscriptions: the keeper's ----

void StoreSession::SyncLocalSubscriptionState() {
    if (_subscriptions) _subscriptions->SyncLocalSubscriptionState();
}

void StoreSession::CheckSubscription() {
    if (_subscriptions) _subscriptions->CheckSubscription();
}

void StoreSession::OnPauseChanged(bool paused) {
    if (_subscriptions) _subscriptions->OnPauseChanged(paused);
}

// Without a callback no restore is started at all. Before the store is ready the callback is
// answered within this call with an empty list, so a caller must be prepared for it to run before
// this returns.
void StoreSession::RestorePurchases(RestoreCompleted restoreCompleted) {
    if (!restoreCompleted) return;
    if (!_subscriptions) {
        Console::Warning("IAPManager: RestorePurchases failed - not initialized");
        restoreCompleted({});
        return;
    }
    _subscriptions->RestorePurchases(std::move(restoreCompleted));
}

std::optional<Vendors::Store::SubscriptionInfo> StoreSession::GetAvailableSubscriptionInfo(
    const std::string& productId) {
    return _subscriptions ? _subscriptions->GetAvailableSubscriptionInfo(productId) : std::nullopt;
}

bool StoreSession::IsSubscribed(const std::string& productId) {
    return _subscriptions && _subscriptions->IsSubscribed(productId);
}

}  // namespace DadodeZOZ::InAppPurchasing
