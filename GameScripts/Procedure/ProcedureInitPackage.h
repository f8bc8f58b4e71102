#pragma once
// ProcedureInitPackage: sets the start-up packages up in the build's play
// mode. Host and web modes (and the editor simulation) go on to
// ProcedureInitResources; offline and custom modes log an error and the boot
// stops here. A package that fails, or an error raised on the way, gives the
// retry dialog; Retry sets up again inside this state.
//
// Main thread only.
#include "GameScripts/Procedure/ProcedureBase.h"

namespace Procedure {

class ProcedureInitPackage final : public ProcedureBase {
public:
    bool UseNativeDialog() const override { return false; }

protected:
    void OnEnter(const ProcedureOwner& procedureOwner) override;

private:
    void Start(const ProcedureOwner& procedureOwner);
    Engine::Task<> InitPackage(ProcedureOwner procedureOwner, std::uint64_t entry);
    void OnInitPackageFailed(const ProcedureOwner& procedureOwner, const std::string& message);
    void ShowRetry(const ProcedureOwner& procedureOwner);
    void Retry(const ProcedureOwner& procedureOwner);

    ProcedureOwner _procedureOwner;
};

}  // namespace Procedure
