/*
 * Clears the start-up packages one after another in a coroutine and then moves to
 * ProcedurePreload. OnEnter starts it and turns an error that escapes it into the download-error
 * dialog.
 */
#include "GameScripts/Procedure/ProcedureClearCache.h"

#include "Engine/Tasks/AsyncOperationAwaiter.h"
#include "GameScripts/Procedure/BootUi.h"
#include "GameScripts/Procedure/ProcedureCreateDownloader.h"
#include "GameScripts/Procedure/ProcedurePreload.h"
#include "GameScripts/Procedure/StartupPackages.h"

namespace Procedure {

ENGINE_REGISTER_CLASS(ProcedureClearCache, ProcedureBase);

void ProcedureClearCache::OnEnter(const ProcedureOwner& procedureOwner) {
    ProcedureBase::OnEnter(procedureOwner);
    _procedureOwner = procedureOwner;
    BootUi::ShowLoading(BootUi::Texts().Label_Load_ClearCache);
    WatchStep(procedureOwner, ClearCaches(procedureOwner, Entry()),
              [this, procedureOwner](const std::string& message) { ShowDownloadErrorDialog(procedureOwner, message); });
}

Engine::Task<> ProcedureClearCache::ClearCaches(ProcedureOwner procedureOwner, std::uint64_t entry) {
    for (const std::string& name : StartupPackageNames()) {
        auto operation =
            _resourceModule->ClearCacheFilesAsync(Engine::Bundles::ClearCacheMode::ClearUnusedBundleFiles, name);
        // Waiting inside the loop lets one package finish before the next is started.
        co_await Engine::AsyncOperationPtr(operation);
        // Tested after each wait, so once the state is left no further package is started and the
        // completion text and state change are skipped. With no package names the loop does
        // nothing and the boot goes straight on.
        if (!IsCurrentEntry(procedureOwner, entry)) co_return;
    }
    BootUi::ShowLoading(BootUi::Texts().Label_Load_ClearCache_Complete);
    ChangeState<ProcedurePreload>(procedureOwner);
}

}  // namespace Procedure
