#pragma once
// ProcedureClearCache: removes the cached bundle files the start-up
// packages' manifests no longer list, then goes on to ProcedurePreload. An
// error on the way gives the download-error dialog (Retry: downloader
// creation).
//
// Main thread only.
#include "GameScripts/Procedure/ProcedureBase.h"

namespace Procedure {

class ProcedureClearCache final : public ProcedureBase {
public:
    bool UseNativeDialog() const override { return false; }

protected:
    void OnEnter(const ProcedureOwner& procedureOwner) override;

private:
    Engine::Task<> ClearCaches(ProcedureOwner procedureOwner, std::uint64_t entry);

    ProcedureOwner _procedureOwner;
};

}  // namespace Procedure
