/*
 * Waits briefly, stops unfinished downloaders, has the resource module make new ones and picks the
 * next state by the number of files. The module keeps the downloaders, and ProcedureDownloadFile
 * fetches them from there.
 */
#include "GameScripts/Procedure/ProcedureCreateDownloader.h"

#include "Engine/Tasks/Delay.h"
#include "GameScripts/Procedure/BootUi.h"
#include "GameScripts/Procedure/ProcedureDownloadFile.h"
#include "GameScripts/Procedure/ProcedureDownloadOver.h"
#include "GameScripts/Procedure/StartupPackages.h"

namespace Procedure {

ENGINE_REGISTER_CLASS(ProcedureCreateDownloader, ProcedureBase);

void ProcedureCreateDownloader::OnEnter(const ProcedureOwner& procedureOwner) {
    ProcedureBase::OnEnter(procedureOwner);
    _procedureOwner = procedureOwner;
    BootUi::ShowLoading(BootUi::Texts().Label_Load_CreateDownloader);
    WatchStep(procedureOwner, CreateDownloader(procedureOwner, Entry()),
              [this, procedureOwner](const std::string& message) { ShowDownloadErrorDialog(procedureOwner, message); });
}

Engine::Task<> ProcedureCreateDownloader::CreateDownloader(ProcedureOwner procedureOwner, std::uint64_t entry) {
    co_await Engine::Delay(0.5);
    // Must come before the disposal below, or an outdated coroutine could stop the downloaders of
    // a newer attempt.
    if (!IsCurrentEntry(procedureOwner, entry)) co_return;
    // A failed attempt's downloaders may still be fetching other files.
    for (const auto& old : _resourceModule->Downloaders())
        if (old && !old->IsDone()) old->Dispose();
    _resourceModule->CreateResourceDownloaders(StartupPackageNames());
    // A count of 0 skips the download state but still passes through ProcedureDownloadOver, which
    // stores the version.
    if (_resourceModule->TotalDownloadCount() == 0)
        ChangeState<ProcedureDownloadOver>(procedureOwner);
    else
        ChangeState<ProcedureDownloadFile>(procedureOwner);
}

}  // namespace Procedure
