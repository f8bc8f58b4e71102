#pragma once
// Two sample procedures that show the procedure machine at work in the boot
// scene: SampleLaunchProcedure (the entrance) logs and moves on to
// SampleReadyProcedure at its first update; that one logs and stays. The
// entrance also logs what the root component and the memory-pool setting
// applied.
#include "RovuzoVurozarur/Runtime/Module/ProcedureModule/ProcedureBase.h"

namespace Samples::BootSample {

using RovuzoVurozarur::IFsm;
using RovuzoVurozarur::IProcedureModule;
using RovuzoVurozarur::ProcedureBase;

class SampleLaunchProcedure final : public ProcedureBase {
protected:
    void OnInit(const IFsm<IProcedureModule>& procedureOwner) override;
    void OnEnter(const IFsm<IProcedureModule>& procedureOwner) override;
    void OnUpdate(const IFsm<IProcedureModule>& procedureOwner, float elapseSeconds,
                  float realElapseSeconds) override;
};

class SampleReadyProcedure final : public ProcedureBase {
protected:
    void OnEnter(const IFsm<IProcedureModule>& procedureOwner) override;
};

}  // namespace Samples::BootSample
