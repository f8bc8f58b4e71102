/*
 * Drives a two-state procedure machine whose progress shows in the log. The first procedure
 * reports the root component's settings on entry and asks for the second at its first update; the
 * second has no update of its own, so the machine rests there.
 */
#include "samples/BootSample/SampleProcedures.h"

#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/Core/MemoryPool/MemoryPool.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Converter.h"
#include "RovuzoVurozarur/Runtime/Module/RootModule.h"

namespace Samples::BootSample {

using namespace RovuzoVurozarur;

ENGINE_REGISTER_CLASS(SampleLaunchProcedure, ProcedureBase);
ENGINE_REGISTER_CLASS(SampleReadyProcedure, ProcedureBase);

void SampleLaunchProcedure::OnInit(const IFsm<IProcedureModule>&) {
    Log::Info("sample: SampleLaunchProcedure created");
}

// One frame after the start-up every component of the boot scene has
// started, so this is where the sample shows what they set up.
void SampleLaunchProcedure::OnEnter(const IFsm<IProcedureModule>&) {
    Engine::Handle<RootModule> root = RootModule::Instance();
    // The root handle may be empty, so frame rate and speed then print as 0 instead of being read
    // through it.
    Log::Info("sample: entered SampleLaunchProcedure (root: {0} frames per second, game speed {1}, {2} dpi; "
              "memory pool strict checks {3})",
              root ? root->FrameRate() : 0, root ? root->GameSpeed() : 0.0f, Utility::Converter::ScreenDpi(),
              MemoryPool::EnableStrictCheck() ? "on" : "off");
}

void SampleLaunchProcedure::OnUpdate(const IFsm<IProcedureModule>& procedureOwner, float, float) {
    // Both elapsed times are ignored: the first update alone triggers the change.
    ChangeState<SampleReadyProcedure>(procedureOwner);
}

void SampleReadyProcedure::OnEnter(const IFsm<IProcedureModule>&) { Log::Info("sample: entered SampleReadyProcedure"); }

}  // namespace Samples::BootSample
