/*
 * Registers the procedure machine's state base and ProcedureBase, derived from it, as abstract
 * types.
 */
#include "RovuzoVurozarur/Runtime/Module/ProcedureModule/ProcedureBase.h"

namespace RovuzoVurozarur {

ENGINE_REGISTER_ABSTRACT(FsmState<IProcedureModule>);
ENGINE_REGISTER_ABSTRACT(ProcedureBase, FsmState<IProcedureModule>);

}  // namespace RovuzoVurozarur
