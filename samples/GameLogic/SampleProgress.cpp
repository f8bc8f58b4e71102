#include "SampleProgress.h"

#include "Engine/Core/Type.h"

ENGINE_REGISTER_CLASS(SampleProgress, DadodeZOZ::Save::StorageBase);

const DadodeZOZ::Save::FieldTable<SampleProgress>& SampleProgress::StoredFields() {
    static const auto fields = DadodeZOZ::Save::MakeFields<SampleProgress>(
        DadodeZOZ::Save::Stored("runs", &SampleProgress::runs, &SampleProgress::SetRuns));
    return fields;
}
