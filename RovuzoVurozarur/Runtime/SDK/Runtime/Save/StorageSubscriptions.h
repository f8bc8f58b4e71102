#pragma once
// StorageSubscriptions: the store subscriptions of the common record, stored
// as its "subscriptions" member: four maps from product id to
// SubscriptionDetails, one per store, all made without sync flags. Details()
// is the map of this build's store (SDKUtil::Device::GetPlatform): iOS,
// Google, Amazon, or the generic one for any other platform; it is the
// section's one property, so the section reset empties only that map.
//
// Main thread.
#include <cstdint>
#include <string>
#include <utility>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StoredFields.h"

namespace DadodeZOZ::Save {

class StorageSubscriptions : public StorageSection<StorageSubscriptions> {
public:
    // One subscription as the subscription code records it: a plain record
    // whose setters only store (no notification). Times and durations in
    // milliseconds; texts none, numbers 0 and flags false after construction.
    class SubscriptionDetails {
    public:
        const NullableText& ProductId() const { return productId; }
        void SetProductId(NullableText value) { productId = std::move(value); }
        const NullableText& TransactionId() const { return transactionId; }
        void SetTransactionId(NullableText value) { transactionId = std::move(value); }
        std::int64_t PurchaseDate() const { return purchaseDate; }
        void SetPurchaseDate(std::int64_t value) { purchaseDate = value; }
        std::int64_t ExpireDate() const { return expireDate; }
        void SetExpireDate(std::int64_t value) { expireDate = value; }
        std::int64_t CancelDate() const { return cancelDate; }
        void SetCancelDate(std::int64_t value) { cancelDate = value; }
        std::int64_t FreeTrialPeriod() const { return freeTrialPeriod; }
        void SetFreeTrialPeriod(std::int64_t value) { freeTrialPeriod = value; }
        std::int64_t SubscriptionPeriod() const { return subscriptionPeriod; }
        void SetSubscriptionPeriod(std::int64_t value) { subscriptionPeriod = value; }
        const NullableText& SkuDetails() const { return skuDetails; }
        void SetSkuDetails(NullableText value) { skuDetails = std::move(value); }
        bool IsAutoRenewing() const { return isAutoRenewing; }
        void SetIsAutoRenewing(bool value) { isAutoRenewing = value; }
        bool IsCancelled() const { return isCancelled; }
        void SetIsCancelled(bool value) { isCancelled = value; }

        bool operator==(const SubscriptionDetails&) const = default;
        static const FieldTable<SubscriptionDetails>& StoredFields();

    private:
        NullableText productId;
        NullableText transactionId;
        std::int64_t purchaseDate = 0;
        std::int64_t expireDate = 0;
        std::int64_t cancelDate = 0;
        std::int64_t freeTrialPeriod = 0;
        std::int64_t subscriptionPeriod = 0;
        NullableText skuDetails;
        bool isAutoRenewing = false;
        bool isCancelled = false;
    };
    using DetailsMap = StorageDictionary<std::string, SubscriptionDetails>;

    DetailsMap& Details();

    void ResetProperties() override;
    static const FieldTable<StorageSubscriptions>& StoredFields();

private:
    DetailsMap details;
    DetailsMap amazonDetails;
    DetailsMap androidDetails;
    DetailsMap iosDetails;
};

extern template class StorageSection<StorageSubscriptions>;  // in StorageSubscriptions.cpp

}  // namespace DadodeZOZ::Save
