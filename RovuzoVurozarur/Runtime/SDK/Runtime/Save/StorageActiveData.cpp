/*
 * Binds the stored name of each activity counter to its member and setter, so that the shared
 * section code can write, load and reset the counters from one table.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageActiveData.h"

#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StoredFields-inl.h"

ENGINE_REGISTER_CLASS(DadodeZOZ::Save::StorageActiveData, DadodeZOZ::Save::StorageBase);

namespace DadodeZOZ::Save {

const FieldTable<StorageActiveData>& StorageActiveData::StoredFields() {
    // The order here is the order of the members in the JSON object. Loading fills the members
    // directly, while a reset goes through the setters named here.
    static const auto fields = MakeFields<StorageActiveData>(
        Stored("lastActiveTime", &StorageActiveData::lastActiveTime, &StorageActiveData::SetLastActiveTime),
        Stored("totalActiveMinutes", &StorageActiveData::totalActiveMinutes, &StorageActiveData::SetTotalActiveMinutes),
        Stored("totalActiveDays", &StorageActiveData::totalActiveDays, &StorageActiveData::SetTotalActiveDays),
        Stored("continuousActiveDays", &StorageActiveData::continuousActiveDays,
               &StorageActiveData::SetContinuousActiveDays),
        Stored("activeRevenueUSDCents", &StorageActiveData::activeRevenueUSDCents,
               &StorageActiveData::SetActiveRevenueUSDCents));
    return fields;
}

template class StorageSection<StorageActiveData>;

}  // namespace DadodeZOZ::Save
