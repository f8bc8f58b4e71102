#pragma once
// ProcedureBase: base of every procedure, a state of the procedure machine
// (owner IProcedureModule). Procedures override the state callbacks, whose
// machine parameter is the procedure owner, and move on with
// ChangeState<TProcedure>(procedureOwner).
//
// Procedures named in ProcedureSetting are created by name: register each
// with its base (ENGINE_REGISTER_CLASS(MyProcedure, ProcedureBase)) and give
// it a public parameterless constructor.
#include "RovuzoVurozarur/Runtime/Module/FsmModule/FsmState.h"
#include "RovuzoVurozarur/Runtime/Module/ProcedureModule/IProcedureModule.h"

namespace RovuzoVurozarur {

class ProcedureBase : public FsmState<IProcedureModule> {
protected:
    ProcedureBase() = default;
};

}  // namespace RovuzoVurozarur
