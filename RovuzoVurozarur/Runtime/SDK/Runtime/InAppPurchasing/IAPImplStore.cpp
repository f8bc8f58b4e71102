// IAPImpl: store set-up, the product catalogue and the periodic timers.
#include <fmt/format.h>

#include <algorithm>

#include "Engine/App/Application.h"
#include "Engine/Console/Console.h"
#include "Engine/Core/Type.h"
#include "Engine/Loop/Time.h"
#include "Engine/Net/Network.h"
#include "Engine/Tasks/Delay.h"
#include "Engine/Tasks/Forget.h"
#include "RovuzoVurozarur/Runtime/Core/Loop/Loop.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/EventBus.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/IAPEvents.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/IAPImpl.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/IAPUtils.h"

ENGINE_REGISTER_INTERFACE(DadodeZOZ::InAppPurchasing::IAP, DadodeZOZ::Core::IAutoResolvable);
ENGINE_REGISTER_CLASS(DadodeZOZ::InAppPurchasing::IAPImpl, DadodeZOZ::InAppPurchasing::IAP);

namespace DadodeZOZ::InAppPurchasing {

namespace {

using Engine::Console;
using Vendors::Store::InitializationFailureReason;
using Vendors::Store::ProductDefinition;
using Vendors::Store::ProductType;

// OnFrame measures both of its accumulators against this one period, so the payment announcements
// and the subscription check share a rhythm but keep separate remainders.
constexpr float TimerPeriodSeconds = 60.0f;
constexpr double RetryDelaySeconds = 5.0;

bool Contains(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

IAPImpl::IAPImpl(Vendors::Store::StoreClient& store) : _store(store) {}

// The listeners are removed only while the module system is still in the generation that
// OnInitialized recorded when it registered them; after a change of generation the loop is left
// alone. If the store never came up, both flags are still false and there is nothing to remove.
IAPImpl::~IAPImpl() {
    if (RovuzoVurozarur::ModuleSystem::Generation() != _listenerGeneration) return;
    if (_frameListening)
        RovuzoVurozarur::Utility::Loop::RemoveUpdateListener(
            RovuzoVurozarur::Utility::Loop::Listener(this, &IAPImpl::OnFrame));
    if (_pauseListening)
        RovuzoVurozarur::Utility::Loop::RemoveOnApplicationPauseListener(
            RovuzoVurozarur::Utility::Loop::PauseListener(this, &IAPImpl::OnPauseChanged));
}

bool IAPImpl::IsIOSPlatform() { return Engine::Application::Platform() == Engine::RuntimePlatform::IPhonePlayer; }

void IAPImpl::Init(const std::vector<std::string>& consumables, const std::vector<std::string>& nonconsumables,
                   const std::vector<std::string>& subscriptions, const std::map<std::string, std::string>& mapping,
                   const std::vector<std::string>& subscriptionGroup) {
    // A call while the store is up or still starting is dropped whole, so the id lists and the
    // mapping cannot change under a running initialisation. After a failed attempt isInitializing
    // is false again and a new call gets through.
    if (IsInitialized() || isInitializing) return;
    consumableProductIds = consumables;
    nonconsumableProductIds = nonconsumables;
    subProductIds = subscriptions;
    productIdMapping = mapping;
    subscriptionGroupProductIds = subscriptionGroup;
    // The journal is loaded before the store is asked for anything, because the store hands over
    // its open transactions around initialisation and GetOwnedProducts looks up entries in it.
    unfulfilledPayments.Load();
    // Set before the store is called: if the store answered from within Initialize, setting the
    // flag afterwards would overwrite the cleared value and block later calls to Init.
    isInitializing = true;
    InitStorePurchase();
}

void IAPImpl::InitStorePurchase() {
    if (IsInitialized()) return;
    std::vector<ProductDefinition> products;
    // The lists hold the store's own ids, so productIdMapping is not applied here. The list an id
    // stands in decides its type, and an id in two lists is requested twice, once with each type.
    for (const auto& id : consumableProductIds) products.push_back({id, ProductType::Consumable});
    for (const auto& id : nonconsumableProductIds) products.push_back({id, ProductType::NonConsumable});
    for (const auto& id : subProductIds) products.push_back({id, ProductType::Subscription});
    Console::Info("IAPManager: InitStorePurchase: initializing the store with " + std::to_string(products.size()) +
                  " products");
    _store.Initialize(this, std::move(products));
}

void IAPImpl::OnInitialized() {
    isInitializing = false;
    Console::Info("IAPManager: On Initialized Successfully !");
    // This pointer doubles as the initialised flag. From here on IsInitialized() is true, which
    // the keeper's callback and the handlers of the event below rely on.
    m_Controller = &_store;
    _deliveredTransactions.clear();
    m_SubscriptionGroup = std::make_unique<SubscriptionGroup>(m_Controller, subscriptionGroupProductIds);
    // The keeper gets callbacks for the initialised state and the id mapping, so it reads the
    // current values at each call. It must exist before the event goes out, or a handler asking
    // IsSubscribed would get false for want of a keeper.
    _subscriptions = std::make_unique<SubscriptionKeeper>(
        SubscriptionKeeper::Purchases{[this] { return IsInitialized(); }, m_Controller, subProductIds,
                                      [this](const std::string& id) { return GetMappedProductId(id); }, IsIOSPlatform(),
                                      Engine::Application::Platform() == Engine::RuntimePlatform::Android});

    const std::vector<StoreProduct> products = m_Controller->Products();
    for (size_t i = 0; i < products.size(); ++i) {
        const StoreProduct& product = products[i];
        // LogAvailableProduct and TakeDeviceCurrency both receive the dereferenced metadata, so
        // this check is their precondition. A product skipped here also gets no entry in the
        // ownership maps from this loop.
        if (!product.metadata) continue;
        LogAvailableProduct(i, product);
        IAPUtils::TakeDeviceCurrency(*product.metadata);
    }
    // Dispatched after the ownership maps and the device currency are filled, so a handler can
    // already query owned products and localized prices.
    Core::EventBus::Dispatch(EventIAPInitialized());

    // Recorded together with the registrations below, since the destructor compares it to decide
    // whether they are still its to remove.
    _listenerGeneration = RovuzoVurozarur::ModuleSystem::Generation();
    // The flag keeps a repeated initialisation from adding the listener twice, which would run
    // OnFrame twice a frame and make both timers go at double speed.
    if (!_frameListening) {
        _frameListening = true;
        RovuzoVurozarur::Utility::Loop::AddUpdateListener(
            RovuzoVurozarur::Utility::Loop::Listener(this, &IAPImpl::OnFrame));
    }
    SyncLocalSubscriptionState();
    if (!_pauseListening) {
        _pauseListening = true;
        RovuzoVurozarur::Utility::Loop::AddOnApplicationPauseListener(
            RovuzoVurozarur::Utility::Loop::PauseListener(this, &IAPImpl::OnPauseChanged));
    }
    // The store delivers its open transactions right after this call; what
    // it did not deliver by the next drain it no longer holds.
    Later([weak = weak_from_this()] {
        // The weak pointer lets this object be destroyed before the drain; the callback then does
        // nothing.
        if (auto self = weak.lock()) self->SettleFulfilledEntries();
    });
}

// Besides logging, this records whether the product has a receipt in the map of its kind, and
// GetOwnedProducts reads ownership from those maps. The product must have metadata.
void IAPImpl::LogAvailableProduct(size_t index, const StoreProduct& product) {
    const auto& meta = *product.metadata;
    const std::pair<const std::vector<std::string>*, std::map<std::string, bool>*> kinds[] = {
        {&nonconsumableProductIds, &nonconsumableProductInfo},
        {&consumableProductIds, &consumableProductInfo},
        {&subProductIds, &subscriptionProductInfo},
    };
    // The loop does not stop at the first match, so an id configured in two lists is recorded and
    // logged under both kinds.
    for (const auto& [ids, info] : kinds) {
        if (!Contains(*ids, product.id)) continue;
        (*info)[product.id] = product.hasReceipt;
        Console::Info(fmt::format("IAPManager: 可用商品 {0} : {1}|{2}|{3}|是否已购买:{4}|{5}|{6}|{7}", index,
                                  meta.localizedTitle, product.storeSpecificId, product.id,
                                  product.hasReceipt ? "True" : "False", meta.localizedPriceString,
                                  meta.localizedDescription, meta.isoCurrencyCode));
    }
}

// Logs the store's message, which the one-argument overload does not receive, and leaves the event
// and the retry to that overload.
void IAPImpl::OnInitializeFailed(InitializationFailureReason reason, const std::string& message) {
    isInitializing = false;
    Console::Error(std::string("IAPManager: OnInitializeFailed. Reason: ") + Vendors::Store::ReasonName(reason) +
                   ". Message: " + message);
    OnInitializeFailed(reason);
}

void IAPImpl::OnInitializeFailed(InitializationFailureReason reason) {
    // Cleared before the retry is scheduled: RetryLater takes a set flag to mean that another
    // attempt is running and would go on waiting instead of calling Init.
    isInitializing = false;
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
    // Sent for each failed attempt, so listeners can receive it repeatedly while the retries go
    // on.
    Core::EventBus::Dispatch(EventIAPInitializeFailed());
    RetryInitialize();
}

void IAPImpl::RetryInitialize() {
    Console::Info("RetryInitialize......");
    // This is where the chain of retries ends once an attempt has succeeded; there is no limit on
    // the number of attempts.
    if (IsInitialized()) return;
    Engine::Forget(RetryLater(weak_from_this()));
}

// Takes a weak pointer so that a pending wait does not keep the service alive.
Engine::Task<> IAPImpl::RetryLater(std::weak_ptr<IAPImpl> weak) {
    co_await Engine::Delay(RetryDelaySeconds, true);
    // Locked only after the wait; the strong reference then keeps the object alive until Init has
    // returned.
    const auto self = weak.lock();
    if (!self) co_return;
    // With no network, or with another attempt running, a further wait is scheduled. Calling Init
    // during a running attempt would return at once and end this chain. If the network comes back
    // 12 seconds after a failure, the checks at about 5 and 10 seconds wait again and the one at
    // about 15 calls Init.
    if (Engine::Network::Reachability() == Engine::NetworkReachability::NotReachable || self->isInitializing) {
        self->RetryInitialize();
        co_return;
    }
    Console::Info("RetryInitialize......Init");
    // Init receives references to the very members it assigns to; copy-assigning a standard
    // container to itself leaves it unchanged, so the configuration survives the retry.
    self->Init(self->consumableProductIds, self->nonconsumableProductIds, self->subProductIds, self->productIdMapping,
               self->subscriptionGroupProductIds);
}

void IAPImpl::OnFrame() {
    const float elapsed = Engine::Time::DeltaTime();
    _announceElapsed += elapsed;
    _subscriptionElapsed += elapsed;
    if (_announceElapsed >= TimerPeriodSeconds) {
        // Subtracting the period instead of zeroing keeps the overshoot: at 60.4 seconds 0.4
        // remains and the next tick comes after 59.6. One frame of 130 seconds ticks now with 70
        // left, then again in the next frame with about 10 left.
        _announceElapsed -= TimerPeriodSeconds;
        // Cleared before HandRevenueToRecord runs below, so that call sees the change in the same
        // frame.
        _revenueWaitsForTick = false;
        unfulfilledPayments.AnnouncePending();
    }
    HandRevenueToRecord();
    if (_subscriptionElapsed >= TimerPeriodSeconds) {
        _subscriptionElapsed -= TimerPeriodSeconds;
        CheckSubscription();
    }
}

// ---- the catalogue ----

bool IAPImpl::IsInitialized() { return m_Controller != nullptr; }

std::string IAPImpl::GetMappedProductId(const std::string& productId) const {
    const auto mapped = productIdMapping.find(productId);
    // An id without a mapping is returned as it is, so callers may also pass a store id. Only one
    // step is taken: with A mapped to B and B to C, A gives B.
    return mapped == productIdMapping.end() ? productId : mapped->second;
}

EProductType IAPImpl::GetProductTypeByProductId(const std::string& productId) const {
    if (productId.empty()) return EProductType::UNKNOWN;
    // The lists hold store ids, so the game's id is translated before the search. The first list
    // that contains it decides, in the order consumable, non-consumable, subscription.
    const std::string mapped = GetMappedProductId(productId);
    if (Contains(consumableProductIds, mapped)) return EProductType::CONSUMABLE;
    if (Contains(nonconsumableProductIds, mapped)) return EProductType::NONCONSUMABLE;
    if (Contains(subProductIds, mapped)) return EProductType::SUBSCRIPTION;
    return EProductType::UNKNOWN;
}

std::optional<StoreProduct> IAPImpl::GetProduct(const std::string& productId) {
    if (!IsInitialized()) return std::nullopt;
    return m_Controller->WithId(GetMappedProductId(productId));
}

std::optional<std::vector<StoreProduct>> IAPImpl::GetAllProductInfo() {
    // An empty optional means the store is not initialised, which callers can tell apart from an
    // initialised store with an empty catalogue.
    if (!IsInitialized()) return std::nullopt;
    return m_Controller->Products();
}

std::optional<std::map<std::string, EProductType>> IAPImpl::GetOwnedProducts() {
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
            const auto entry = unfulfilledPayments.Find(storeId);
            // The key is the game's product id if the journal has an entry for the store id,
            // otherwise the store id itself. If two kinds yield the same key, the later one in the
            // table above wins.
            owned[entry ? entry->ProductId : storeId] = type;
        }
    return owned;
}

bool IAPImpl::HasOwnedProduct(const std::string& productId) {
    // The initialised check also guarantees that the optional dereferenced below holds a value.
    if (productId.empty() || !IsInitialized()) return false;
    return GetOwnedProducts()->contains(productId);
}

// The id must be a store id, as GetOwnedProducts looks these keys up in the journal. A false
// receipt keeps the entry but hides the product from the owned list; UNKNOWN changes nothing.
void IAPImpl::SetProductInfo(const std::string& storeProductId, EProductType type, bool hasReceipt) {
    switch (type) {
        case EProductType::CONSUMABLE: consumableProductInfo[storeProductId] = hasReceipt; break;
        case EProductType::NONCONSUMABLE: nonconsumableProductInfo[storeProductId] = hasReceipt; break;
        case EProductType::SUBSCRIPTION: subscriptionProductInfo[storeProductId] = hasReceipt; break;
        case EProductType::UNKNOWN: break;
    }
}

// ---- the journal's face ----

bool IAPImpl::IsProductAlreadyOwned(const std::string& productId) {
    return unfulfilledPayments.IsProductAlreadyOwned(GetMappedProductId(productId));
}

void IAPImpl::SetUnfulfilledPaymentId(const std::string& productId, const std::string& paymentId) {
    // Either id being empty is logged and leaves the journal untouched.
    if (productId.empty() || paymentId.empty()) {
        Console::Error("IAPManager: SetUnfulfilledPaymentId error productId : " + productId +
                       " paymentId: " + paymentId);
        return;
    }
    (void)unfulfilledPayments.SetPaymentId(GetMappedProductId(productId), paymentId);
}

std::string IAPImpl::GetUserData(const std::string& productId) {
    return unfulfilledPayments.GetUserData(GetMappedProductId(productId), productId);
}

// ---- subscriptions: the keeper's ----

void IAPImpl::SyncLocalSubscriptionState() {
    if (_subscriptions) _subscriptions->SyncLocalSubscriptionState();
}

void IAPImpl::CheckSubscription() {
    if (_subscriptions) _subscriptions->CheckSubscription();
}

void IAPImpl::OnPauseChanged(bool paused) {
    if (_subscriptions) _subscriptions->OnPauseChanged(paused);
}

void IAPImpl::RestorePurchases(RestoreCompleted restoreCompleted) {
    // With no callback there is nobody to report to, so no restore is started even when the keeper
    // exists.
    if (!restoreCompleted) return;
    if (!_subscriptions) {
        Console::Warning("IAPManager: RestorePurchases failed - not initialized");
        // The callback is still run, with an empty result, so a caller waiting for completion is
        // not left hanging.
        restoreCompleted({});
        return;
    }
    _subscriptions->RestorePurchases(std::move(restoreCompleted));
}

std::optional<Vendors::Store::SubscriptionInfo> IAPImpl::GetAvailableSubscriptionInfo(const std::string& productId) {
    return _subscriptions ? _subscriptions->GetAvailableSubscriptionInfo(productId) : std::nullopt;
}

bool IAPImpl::IsSubscribed(const std::string& productId) {
    // Before the store is initialised there is no keeper and the answer is false, so false does
    // not prove that a subscription has lapsed.
    return _subscriptions && _subscriptions->IsSubscribed(productId);
}

}  // namespace DadodeZOZ::InAppPurchasing
