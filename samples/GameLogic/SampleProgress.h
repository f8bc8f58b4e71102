#pragma once
// The sample game logic's own section of the player record: how many times
// the game logic has started on this installation. Stored as "SampleProgress"
// after the common record.
#include <cstdint>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StoredFields.h"

class SampleProgress : public DadodeZOZ::Save::StorageSection<SampleProgress> {
public:
    std::int64_t Runs() const { return runs; }
    void SetRuns(std::int64_t value) { Store(runs, value, Sync::Save); }

    static const DadodeZOZ::Save::FieldTable<SampleProgress>& StoredFields();

private:
    std::int64_t runs = 0;
};

extern template class DadodeZOZ::Save::StorageSection<SampleProgress>;  // in SampleProgress.cpp
