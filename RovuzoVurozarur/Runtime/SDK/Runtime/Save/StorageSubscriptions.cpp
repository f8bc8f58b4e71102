/*
 * Selects the subscription map for the running platform and declares how the section and its
 * entries are stored. Details() is the single way to a map from outside, whereas the field table
 * names all four, so saving and loading cover each store's map whatever the platform. A reset
 * follows Details() instead and touches one map.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageSubscriptions.h"

#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/Device.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StoredFields-inl.h"

ENGINE_REGISTER_CLASS(DadodeZOZ::Save::StorageSubscriptions, DadodeZOZ::Save::StorageBase);

namespace DadodeZOZ::Save {

// Returns the stored map itself, so edits through the reference are what gets saved. On iOS, for
// example, an entry added here lands in iosDetails and is written under that name.
StorageSubscriptions::DetailsMap& StorageSubscriptions::Details() {
    switch (Core::SDKUtil::Device::GetPlatform()) {
        case API::Platform::PLATFORM_IOS: return iosDetails;
        case API::Platform::PLATFORM_GOOGLE: return androidDetails;
        case API::Platform::PLATFORM_AMAZON: return amazonDetails;
        default: return details;
    }
}

// The four maps have no property of their own; Details is the one, so the
// reset empties the map it selects and leaves the other three.
void StorageSubscriptions::ResetProperties() {
    // The base pass changes no map, because each row below is Property::None; the clearing is done
    // by the next line.
    StorageSection::ResetProperties();
    Details().Clear();
}

const FieldTable<StorageSubscriptions>& StorageSubscriptions::StoredFields() {
    // Marking a row ReadOnly instead would make the base reset clear that map on every platform.
    static const auto fields = MakeFields<StorageSubscriptions>(
        Stored("details", &StorageSubscriptions::details, Property::None),
        Stored("amazonDetails", &StorageSubscriptions::amazonDetails, Property::None),
        Stored("androidDetails", &StorageSubscriptions::androidDetails, Property::None),
        Stored("iosDetails", &StorageSubscriptions::iosDetails, Property::None));
    return fields;
}

const FieldTable<StorageSubscriptions::SubscriptionDetails>& StorageSubscriptions::SubscriptionDetails::StoredFields() {
    // An entry is no section, but its static StoredFields() makes it a StoredRecord, so the map
    // writes each one as an object. Entries are read into a new SubscriptionDetails, so a member
    // absent from the JSON keeps its initial none, 0 or false.
    static const auto fields = MakeFields<SubscriptionDetails>(
        Stored("productId", &SubscriptionDetails::productId, &SubscriptionDetails::SetProductId),
        Stored("transactionId", &SubscriptionDetails::transactionId, &SubscriptionDetails::SetTransactionId),
        Stored("purchaseDate", &SubscriptionDetails::purchaseDate, &SubscriptionDetails::SetPurchaseDate),
        Stored("expireDate", &SubscriptionDetails::expireDate, &SubscriptionDetails::SetExpireDate),
        Stored("cancelDate", &SubscriptionDetails::cancelDate, &SubscriptionDetails::SetCancelDate),
        Stored("freeTrialPeriod", &SubscriptionDetails::freeTrialPeriod, &SubscriptionDetails::SetFreeTrialPeriod),
        Stored("subscriptionPeriod", &SubscriptionDetails::subscriptionPeriod,
               &SubscriptionDetails::SetSubscriptionPeriod),
        Stored("skuDetails", &SubscriptionDetails::skuDetails, &SubscriptionDetails::SetSkuDetails),
        Stored("isAutoRenewing", &SubscriptionDetails::isAutoRenewing, &SubscriptionDetails::SetIsAutoRenewing),
        Stored("isCancelled", &SubscriptionDetails::isCancelled, &SubscriptionDetails::SetIsCancelled));
    return fields;
}

template class StorageSection<StorageSubscriptions>;

}  // namespace DadodeZOZ::Save
