/*
 * Initialises the start-up packages as one asynchronous step and picks the way on from the play
 * mode. Entering and retrying both go through Start, which runs InitPackage under WatchStep.
 * Failures arrive by two routes, an operation's own error inside InitPackage and a message handed
 * to OnInitPackageFailed, and both end in ShowRetry. The entry number taken when a step or dialog
 * starts decides whether its later answer still counts.
 */
#include "GameScripts/Procedure/ProcedureInitPackage.h"

#include "GameScripts/Procedure/BootUi.h"
#include "GameScripts/Procedure/ProcedureInitResources.h"
#include "GameScripts/Procedure/StartupPackages.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"

namespace Procedure {

ENGINE_REGISTER_CLASS(ProcedureInitPackage, ProcedureBase);

using RovuzoVurozarur::PlayMode;
using RovuzoVurozarur::Log::Error;

void ProcedureInitPackage::OnEnter(const ProcedureOwner& procedureOwner) {
    ProcedureBase::OnEnter(procedureOwner);
    _procedureOwner = procedureOwner;
    Start(procedureOwner);
}

void ProcedureInitPackage::Start(const ProcedureOwner& procedureOwner) {
    WatchStep(procedureOwner, InitPackage(procedureOwner, Entry()),
              [this, procedureOwner](const std::string& message) { OnInitPackageFailed(procedureOwner, message); });
}

// Takes the owner by value because the coroutine goes on after the caller's reference may have
// ended.
Engine::Task<> ProcedureInitPackage::InitPackage(ProcedureOwner procedureOwner, std::uint64_t entry) {
    const std::vector<std::string>& names = StartupPackageNames();
    auto operations = co_await _resourceModule->InitPackages(names);
    // The state may have been left during the wait; a stale run must neither open a dialog nor
    // change the state.
    if (!IsCurrentEntry(procedureOwner, entry)) co_return;
    for (std::size_t i = 0; i < operations.size(); ++i) {
        const auto& operation = operations[i];
        // An empty slot is passed over like a success. The first real failure ends the step, so
        // one dialog appears even if several packages failed.
        if (!operation || operation->Status() == Engine::Bundles::OperationStatus::Succeeded) continue;
        Error("Init package failed: package=" + (i < names.size() ? names[i] : std::string("UnknownPackage")) +
              ", error=" + operation->Error());
        BootUi::ShowLoading();
        Error("Resource package initialization failed.");
        BootUi::ShowLoading(BootUi::Texts().Label_Load_InitPackage_Failed);
        ShowRetry(procedureOwner);
        co_return;
    }
    switch (_resourceModule->GetPlayMode()) {
        case PlayMode::HostPlayMode:
        case PlayMode::WebPlayMode:
            BootUi::ShowLoading();
            ChangeState<ProcedureInitResources>(procedureOwner);
            break;
        case PlayMode::EditorSimulateMode: ChangeState<ProcedureInitResources>(procedureOwner); break;
        case PlayMode::OfflinePlayMode:
        case PlayMode::CustomPlayMode: Error("UnKnow resource mode detected Please check???"); break;
    }
}

void ProcedureInitPackage::OnInitPackageFailed(const ProcedureOwner& procedureOwner, const std::string& message) {
    BootUi::ShowLoading();
    Error(message);
    BootUi::ShowLoading(BootUi::Texts().Label_Load_InitPackage_Failed);
    ShowRetry(procedureOwner);
}

void ProcedureInitPackage::ShowRetry(const ProcedureOwner& procedureOwner) {
    // Captured when the dialog opens, so a press that comes after the state was left does nothing.
    const std::uint64_t entry = Entry();
    BootUi::ShowRetryDialog(BootUi::Texts().Label_Net_UnReachable, Launcher::LoadStyle::StyleEnum::Style_Retry,
                            [this, procedureOwner, entry] {
                                if (IsCurrentEntry(procedureOwner, entry)) Retry(procedureOwner);
                            });
}

void ProcedureInitPackage::Retry(const ProcedureOwner& procedureOwner) {
    BootUi::ShowLoading(BootUi::Texts().Label_Load_ReInitPackage);
    // OnEnter is not run again; Start alone repeats the work.
    Start(procedureOwner);
}

}  // namespace Procedure
