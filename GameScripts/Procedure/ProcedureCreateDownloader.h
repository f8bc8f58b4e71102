#pragma once
// ProcedureCreateDownloader: 0.5 s after entry makes the downloaders of the
// start-up packages (the files tagged "BuildIn" that the cache lacks) and
// goes on to ProcedureDownloadFile, or to ProcedureDownloadOver when there is
// nothing to fetch. The downloaders of an earlier attempt are stopped first,
// so a retry never runs two sets of transfers into one cache. An error on the
// way gives the download-error dialog.
//
// Main thread only.
#include "GameScripts/Procedure/ProcedureBase.h"

namespace Procedure {

class ProcedureCreateDownloader final : public ProcedureBase {
public:
    bool UseNativeDialog() const override { return false; }

protected:
    void OnEnter(const ProcedureOwner& procedureOwner) override;

private:
    Engine::Task<> CreateDownloader(ProcedureOwner procedureOwner, std::uint64_t entry);

    ProcedureOwner _procedureOwner;
};

}  // namespace Procedure
