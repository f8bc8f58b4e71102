#pragma once
// StorageActiveData: the activity counters of the common record, stored as
// its "activeData" member, all 0 after construction. Setters compare and on a
// change store and raise the local version. No shell code writes them.
//
// Main thread.
#include <cstdint>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StoredFields.h"

namespace DadodeZOZ::Save {

class StorageActiveData : public StorageSection<StorageActiveData> {
public:
    std::uint64_t LastActiveTime() const { return lastActiveTime; }
    void SetLastActiveTime(std::uint64_t value) { Store(lastActiveTime, value, Sync::Version); }
    std::uint32_t TotalActiveMinutes() const { return totalActiveMinutes; }
    void SetTotalActiveMinutes(std::uint32_t value) { Store(totalActiveMinutes, value, Sync::Version); }
    std::uint32_t TotalActiveDays() const { return totalActiveDays; }
    void SetTotalActiveDays(std::uint32_t value) { Store(totalActiveDays, value, Sync::Version); }
    std::uint32_t ContinuousActiveDays() const { return continuousActiveDays; }
    void SetContinuousActiveDays(std::uint32_t value) { Store(continuousActiveDays, value, Sync::Version); }
    std::uint64_t ActiveRevenueUSDCents() const { return activeRevenueUSDCents; }
    void SetActiveRevenueUSDCents(std::uint64_t value) { Store(activeRevenueUSDCents, value, Sync::Version); }

    static const FieldTable<StorageActiveData>& StoredFields();

private:
    std::uint64_t lastActiveTime = 0;
    std::uint32_t totalActiveMinutes = 0;
    std::uint32_t totalActiveDays = 0;
    std::uint32_t continuousActiveDays = 0;
    std::uint64_t activeRevenueUSDCents = 0;
};

extern template class StorageSection<StorageActiveData>;  // in StorageActiveData.cpp

}  // namespace DadodeZOZ::Save
