#pragma once
// SubscriptionGroup: the subscription products that the purchase service
// buys as one group (the game's subscriptionGroupProductIds), made by
// IAPImpl when the store reports itself initialised. The purchase flow asks
// it whether a product belongs to the group and, if so, starts the store
// purchase through it; the subscription queries answer from the store's
// subscription information and the stored records (StorageSubscriptions).
//
// Threading: main thread only, like the store's controller.
#include <optional>
#include <string>
#include <vector>

#include "Vendors/Store/StoreTypes.h"

namespace Vendors::Store {
class StoreClient;
}

namespace DadodeZOZ::InAppPurchasing {

class SubscriptionGroup {
public:
    // `controller` is the store's controller and its extensions; it must
    // outlive the group. Null: the group answers false and none everywhere
    // and buys nothing.
    SubscriptionGroup(Vendors::Store::StoreClient* controller, std::vector<std::string> subscriptionIds);

    // The store product id is one of the group's.
    bool IsSubscriptionGroupProductId(const std::string& productId) const;
    // Starts the store purchase of the product's store id with the payment
    // id as its payload; the store answers the purchase service's listener.
    void BuySubscription(const Vendors::Store::Product& product, const std::string& paymentId);
    // The first of the group's ids to which the player is subscribed, or none.
    std::optional<std::string> CurrentSubscriptionId() const;
    // IsSubscribedTo of the controller's product with that store id.
    bool IsSubscribedTo(const std::string& productId) const;
    // False for no product, a product without a receipt and a product whose
    // store id has no stored record; else whether the store's subscription
    // information says subscribed (True).
    bool IsSubscribedTo(const std::optional<Vendors::Store::Product>& product) const;

private:
    Vendors::Store::StoreClient* _controller;  // with its extensions: the store client offers both
    std::vector<std::string> _subscriptionIds;
};

}  // namespace DadodeZOZ::InAppPurchasing
