#pragma once
// The events with which the purchase service tells the game logic how the
// player's store subscriptions change (SubscriptionKeeper.h raises them, on
// the main thread, after the stored records they describe are saved).
#include <string>
#include <utility>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Interface/IEvent.h"
#include "Vendors/Store/StoreTypes.h"

namespace DadodeZOZ::InAppPurchasing {

using SubscriptionInfo = Vendors::Store::SubscriptionInfo;

// An active subscription that had no stored record: it has one now.
class EventSubscriptionSubscribed : public Core::IEvent {
public:
    EventSubscriptionSubscribed(std::string productId, SubscriptionInfo subscriptionInfo)
        : productId(std::move(productId)), subscriptionInfo(std::move(subscriptionInfo)) {}
    std::string productId;  // the store product id
    SubscriptionInfo subscriptionInfo;
};

// An active subscription whose stored record had another transaction id or
// expiry date (the store renewed it): the record holds the new ones.
class EventSubscriptionRenewal : public Core::IEvent {
public:
    EventSubscriptionRenewal(std::string productId, SubscriptionInfo subscriptionInfo)
        : productId(std::move(productId)), subscriptionInfo(std::move(subscriptionInfo)) {}
    std::string productId;
    SubscriptionInfo subscriptionInfo;
};

// A stored subscription that is no longer active: its record is gone.
class EventSubscriptionExpired : public Core::IEvent {
public:
    explicit EventSubscriptionExpired(std::string productId) : productId(std::move(productId)) {}
    std::string productId;
};

// The first periodic subscription check has run.
class EventSubscriptionInitialized : public Core::IEvent {};

}  // namespace DadodeZOZ::InAppPurchasing
