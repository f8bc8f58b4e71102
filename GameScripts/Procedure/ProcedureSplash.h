#pragma once
// ProcedureSplash: the second state; its first update moves on to the
// version check. Main thread only.
#include "GameScripts/Procedure/ProcedureBase.h"

namespace Procedure {

class ProcedureSplash final : public ProcedureBase {
public:
    bool UseNativeDialog() const override { return true; }

protected:
    void OnUpdate(const ProcedureOwner& procedureOwner, float elapseSeconds, float realElapseSeconds) override;
};

}  // namespace Procedure
