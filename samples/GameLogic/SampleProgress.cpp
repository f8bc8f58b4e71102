/*
 * Ties the stored name "runs" to the member and its setter, in a table built once on first use.
 */
#include "SampleProgress.h"

#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StoredFields-inl.h"

ENGINE_REGISTER_CLASS(SampleProgress, DadodeZOZ::Save::StorageBase);

const DadodeZOZ::Save::FieldTable<SampleProgress>& SampleProgress::StoredFields() {
    static const auto fields = DadodeZOZ::Save::MakeFields<SampleProgress>(
        DadodeZOZ::Save::Stored("runs", &SampleProgress::runs, &SampleProgress::SetRuns));
    return fields;
}

// Matches the header's extern template declaration, which suppresses implicit instantiation
// elsewhere.
template class DadodeZOZ::Save::StorageSection<SampleProgress>;
