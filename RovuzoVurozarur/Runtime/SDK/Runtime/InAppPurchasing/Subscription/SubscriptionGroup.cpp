/*
 * Answers whether the player holds one of a fixed, ordered list of subscriptions, and starts
 * purchases for them. Each query ends in the IsSubscribedTo that takes a product, which needs a
 * receipt, a stored record and the store's confirmation together. The group only reads the
 * records.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/Subscription/SubscriptionGroup.h"

#include <algorithm>
#include <utility>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/Subscription/SubscriptionRecords.h"
#include "Vendors/Store/StoreClient.h"

namespace DadodeZOZ::InAppPurchasing {

SubscriptionGroup::SubscriptionGroup(Vendors::Store::StoreClient* controller, std::vector<std::string> subscriptionIds)
    : _controller(controller), _subscriptionIds(std::move(subscriptionIds)) {}

bool SubscriptionGroup::IsSubscriptionGroupProductId(const std::string& productId) const {
    return std::ranges::find(_subscriptionIds, productId) != _subscriptionIds.end();
}

void SubscriptionGroup::BuySubscription(const Vendors::Store::Product& product, const std::string& paymentId) {
    if (_controller) _controller->InitiatePurchase(product.id, paymentId);
}

// The order of the ids given to the constructor decides: if the second and third are both
// subscribed, the second is the answer.
std::optional<std::string> SubscriptionGroup::CurrentSubscriptionId() const {
    for (const std::string& id : _subscriptionIds)
        if (IsSubscribedTo(id)) return id;
    return std::nullopt;
}

bool SubscriptionGroup::IsSubscribedTo(const std::string& productId) const {
    return _controller && IsSubscribedTo(_controller->WithId(productId));
}

bool SubscriptionGroup::IsSubscribedTo(const std::optional<Vendors::Store::Product>& product) const {
    // The local tests come before the store is asked. A subscription that has no record yet counts
    // as not subscribed, even if the store already reports it.
    if (!_controller || !product || !product->hasReceipt) return false;
    const Save::StorageSubscriptions::DetailsMap* records = SubscriptionRecords::Stored();
    if (!records || !records->ContainsKey(product->id)) return false;
    const std::optional<Vendors::Store::SubscriptionInfo> info = _controller->GetSubscriptionInfo(product->id);
    return info && info->isSubscribed == Vendors::Store::Result::True;
}

}  // namespace DadodeZOZ::InAppPurchasing
