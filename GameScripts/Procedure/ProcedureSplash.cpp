/*
 * On each update, runs the base class's update and then requests the change to
 * ProcedureCheckVersion, with no wait or condition.
 */
#include "GameScripts/Procedure/ProcedureSplash.h"

#include "GameScripts/Procedure/ProcedureCheckVersion.h"

namespace Procedure {

ENGINE_REGISTER_CLASS(ProcedureSplash, ProcedureBase);

void ProcedureSplash::OnUpdate(const ProcedureOwner& procedureOwner, float elapseSeconds, float realElapseSeconds) {
    ProcedureBase::OnUpdate(procedureOwner, elapseSeconds, realElapseSeconds);
    ChangeState<ProcedureCheckVersion>(procedureOwner);
}

}  // namespace Procedure
