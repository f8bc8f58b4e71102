#pragma once
// ProcedureStartGame: the last state of the boot machine. The game logic,
// started by ProcedureLoadAssembly, runs from here; the machine never leaves.
// Main thread only.
#include "GameScripts/Procedure/ProcedureBase.h"

namespace Procedure {

class ProcedureStartGame final : public ProcedureBase {
public:
    bool UseNativeDialog() const override { return false; }
};

}  // namespace Procedure
