/*
 * Builds the table through which StorageSection saves, loads and resets the marketing texts. Each
 * row ties a JSON name to a member and its setter. Saving and loading use the member itself, while
 * a reset calls the setter with an empty text and so goes through Store.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageMarketing.h"

#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StoredFields-inl.h"

ENGINE_REGISTER_CLASS(DadodeZOZ::Save::StorageMarketing, DadodeZOZ::Save::StorageBase);

namespace DadodeZOZ::Save {

const FieldTable<StorageMarketing>& StorageMarketing::StoredFields() {
    // Rows are written to JSON in this order. The table keeps each name as a string_view, so a
    // name must outlive it, as literals do. Changing a name makes values stored under the old one
    // unknown, and loading passes over them.
    static const auto fields = MakeFields<StorageMarketing>(
        Stored("advertisingId", &StorageMarketing::advertisingId, &StorageMarketing::SetAdvertisingId),
        Stored("googlePlayInstallReferer", &StorageMarketing::googlePlayInstallReferer,
               &StorageMarketing::SetGooglePlayInstallReferer),
        Stored("tracker", &StorageMarketing::tracker, &StorageMarketing::SetTracker),
        Stored("network", &StorageMarketing::network, &StorageMarketing::SetNetwork),
        Stored("campaign", &StorageMarketing::campaign, &StorageMarketing::SetCampaign),
        Stored("adGroup", &StorageMarketing::adGroup, &StorageMarketing::SetAdGroup),
        Stored("creative", &StorageMarketing::creative, &StorageMarketing::SetCreative),
        Stored("clickLabel", &StorageMarketing::clickLabel, &StorageMarketing::SetClickLabel),
        Stored("afStatus", &StorageMarketing::afStatus, &StorageMarketing::SetAfStatus),
        Stored("afChannel", &StorageMarketing::afChannel, &StorageMarketing::SetAfChannel),
        Stored("afSiteId", &StorageMarketing::afSiteId, &StorageMarketing::SetAfSiteId),
        Stored("campaignId", &StorageMarketing::campaignId, &StorageMarketing::SetCampaignId),
        Stored("adSet", &StorageMarketing::adSet, &StorageMarketing::SetAdSet));
    return fields;
}

// Other files rely on this instantiation because the header declares it extern.
template class StorageSection<StorageMarketing>;

}  // namespace DadodeZOZ::Save
