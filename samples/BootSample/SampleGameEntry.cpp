/*
 * Hands the boot over to the procedure settings; when there are none it logs an error and returns,
 * so the scene keeps running without procedures.
 */
#include "samples/BootSample/SampleGameEntry.h"

#include "Engine/Tasks/Forget.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/Module/Settings/Settings.h"

namespace Samples::BootSample {

using namespace RovuzoVurozarur;

ENGINE_REGISTER_COMPONENT(SampleGameEntry, Engine::Behaviour);

void SampleGameEntry::Start() {
    std::shared_ptr<ProcedureSetting> procedureSetting = Settings::ProcedureSetting();
    if (!procedureSetting) {
        Log::Error("sample: the boot scene has no procedure settings");
        return;
    }
    // Start returns void and cannot wait, so the start-up carries on after it.
    Engine::Forget(procedureSetting->StartProcedure());
}

}  // namespace Samples::BootSample
