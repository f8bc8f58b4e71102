/*
 * Updates the manifest of each start-up package in turn and moves on once all have succeeded. The
 * coroutine only sets _initResourcesComplete; OnUpdate polls that flag and makes the state change.
 * A failed operation and an error caught by WatchStep both reach HandleInitFailed, so they share
 * one retry count, which decides between another delayed attempt and the dialog.
 */
#include "GameScripts/Procedure/ProcedureInitResources.h"

#include "Engine/Device/SystemInfo.h"
#include "Engine/Tasks/Delay.h"
#include "Engine/Tasks/NextFrame.h"
#include "GameScripts/Procedure/BootUi.h"
#include "GameScripts/Procedure/ProcedureCreateDownloader.h"
#include "GameScripts/Procedure/ProcedurePreload.h"
#include "GameScripts/Procedure/StartupPackages.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"

namespace Procedure {

ENGINE_REGISTER_CLASS(ProcedureInitResources, ProcedureBase);

using RovuzoVurozarur::PlayMode;

void ProcedureInitResources::OnEnter(const ProcedureOwner& procedureOwner) {
    ProcedureBase::OnEnter(procedureOwner);
    _procedureOwner = procedureOwner;
    // Must be cleared on entry: a value left from an earlier entry would let the first update
    // leave before any manifest is loaded.
    _initResourcesComplete = false;
    _retryCount = 0;
    BootUi::ShowLoading(BootUi::Texts().Label_Load_InitResources);
    StartAttempt(procedureOwner, 0);
}

void ProcedureInitResources::StartAttempt(const ProcedureOwner& procedureOwner, double delaySeconds) {
    WatchStep(procedureOwner, InitResourcesInternal(procedureOwner, Entry(), delaySeconds),
              [this, procedureOwner](const std::string& message) { HandleInitFailed(procedureOwner, message); });
}

Engine::Task<> ProcedureInitResources::InitResourcesInternal(ProcedureOwner procedureOwner, std::uint64_t entry,
                                                             double delaySeconds) {
    if (delaySeconds > 0) co_await Engine::Delay(delaySeconds);
    // Checked after the delay, since the state may have been left while it ran, and again after
    // each manifest below.
    if (!IsCurrentEntry(procedureOwner, entry)) co_return;
    const std::string packageVersion = _resourceModule->PackageVersion();
    // _retryCount holds failures so far, so the first attempt shows 1 of 3 and the one after a
    // single failure shows 2 of 3.
    BootUi::ShowLoading(
        Launcher::LoadText::Format(BootUi::Texts().Label_Load_GetConfig_Retry, _retryCount + 1, MAX_RETRY));
    std::string error;
    for (const std::string& name : StartupPackageNames()) {
        auto operation = _resourceModule->UpdatePackageManifestAsync(packageVersion, 60, name);
        while (!operation->IsDone()) co_await Engine::NextFrame();
        if (!IsCurrentEntry(procedureOwner, entry)) co_return;
        // The first failing package ends the attempt; the next attempt starts again from the first
        // name.
        if (operation->Status() != Engine::Bundles::OperationStatus::Succeeded) {
            error = "package=" + name + ", error=" + operation->Error();
            break;
        }
    }
    if (error.empty())
        _initResourcesComplete = true;
    else
        HandleInitFailed(procedureOwner, error);
}

void ProcedureInitResources::HandleInitFailed(const ProcedureOwner& procedureOwner, const std::string& error) {
    // Counted before the test: failures one and two give 1 and 2, both below 3, and start another
    // attempt; the third gives 3 and opens the dialog. Without a network even the first failure
    // goes straight to the dialog.
    ++_retryCount;
    if (_retryCount < MAX_RETRY &&
        Engine::SystemInfo::InternetReachability() != Engine::InternetReachability::NotReachable) {
        StartAttempt(procedureOwner, 0.2);
        return;
    }
    RovuzoVurozarur::Log::Error("[InitResources] 清单加载失败，停止启动流程：" + error);
    ShowFatalError(procedureOwner, error);
}

void ProcedureInitResources::ShowFatalError(const ProcedureOwner& procedureOwner, const std::string&) {
    const std::string& text = BootUi::Texts().Label_Net_UnReachable;
    BootUi::ShowLoading(text);
    const std::uint64_t entry = Entry();
    BootUi::ShowRetryDialog(text, Launcher::LoadStyle::StyleEnum::Style_Retry, [this, procedureOwner, entry] {
        if (!IsCurrentEntry(procedureOwner, entry)) return;
        // Without this reset the count would still be at the limit, and one more failure would
        // reopen the dialog at once.
        _retryCount = 0;
        StartAttempt(procedureOwner, 0);
    });
}

void ProcedureInitResources::OnUpdate(const ProcedureOwner& procedureOwner, float elapseSeconds,
                                      float realElapseSeconds) {
    ProcedureBase::OnUpdate(procedureOwner, elapseSeconds, realElapseSeconds);
    if (!_initResourcesComplete) return;
    const PlayMode mode = _resourceModule->GetPlayMode();
    if (mode == PlayMode::HostPlayMode || mode == PlayMode::WebPlayMode)
        ChangeState<ProcedureCreateDownloader>(procedureOwner);
    else
        ChangeState<ProcedurePreload>(procedureOwner);
}

}  // namespace Procedure
