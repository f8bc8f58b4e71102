/*
 * Only registers the class; the header holds its one override.
 */
#include "GameScripts/Procedure/ProcedureStartGame.h"

namespace Procedure {

ENGINE_REGISTER_CLASS(ProcedureStartGame, ProcedureBase);

}  // namespace Procedure
