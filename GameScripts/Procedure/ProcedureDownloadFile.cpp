/*
 * Starts every downloader the resource module holds, waits for all of them and then decides
 * between going on and the error dialog. While they run, their callbacks come back into this
 * state: progress redraws the loading text from the module's totals, and an error shows the dialog
 * at once and sets _errorShown. That flag tells BeginDownload, after the wait, whether a failure
 * has already been shown. The callbacks carry the entry number, and OnLeave removes them.
 */
#include "GameScripts/Procedure/ProcedureDownloadFile.h"

#include <vector>

#include "Engine/Loop/Time.h"
#include "Engine/Tasks/AsyncOperationAwaiter.h"
#include "Engine/Tasks/WhenAll.h"
#include "GameScripts/Procedure/BootUi.h"
#include "GameScripts/Procedure/ProcedureCreateDownloader.h"
#include "GameScripts/Procedure/ProcedureDownloadOver.h"
#include "Launcher/Scripts/LauncherMgr.h"
#include "RovuzoVurozarur/Runtime/Core/File/File.h"

namespace Procedure {

ENGINE_REGISTER_CLASS(ProcedureDownloadFile, ProcedureBase);

using Engine::Bundles::OperationStatus;

float ProcedureDownloadFile::CurrentSpeed() {
    // Each call adds a sample to the mean and moves the base, so an extra call changes the speed
    // shown afterwards.
    return _speed.Sample(_resourceModule->CurrentDownloadBytes(), Engine::Time::DeltaTime());
}

void ProcedureDownloadFile::OnEnter(const ProcedureOwner& procedureOwner) {
    ProcedureBase::OnEnter(procedureOwner);
    _procedureOwner = procedureOwner;
    // The state object is used again on a retry, so a flag left from the last attempt would hide a
    // failure that names no file.
    _errorShown = false;
    BootUi::ShowLoading(BootUi::Texts().Label_Load_StartDownload);
    WatchStep(procedureOwner, BeginDownload(procedureOwner, Entry()),
              [this, procedureOwner](const std::string& message) { ShowDownloadErrorDialog(procedureOwner, message); });
}

void ProcedureDownloadFile::OnLeave(const ProcedureOwner& procedureOwner, bool isShutdown) {
    for (const auto& downloader : _resourceModule->Downloaders()) {
        // The callbacks hold a pointer to this state, while the downloaders stay with the resource
        // module and may still be running.
        downloader->DownloadErrorCallback = nullptr;
        downloader->DownloadUpdateCallback = nullptr;
    }
    ProcedureBase::OnLeave(procedureOwner, isShutdown);
}

namespace {
// Wraps the operation in a Task so that WhenAll can take it. The shared pointer is passed by
// value, so the coroutine keeps the downloader alive until it is done.
Engine::Task<> Completion(std::shared_ptr<Engine::Bundles::ResourceDownloaderOperation> downloader) {
    co_await Engine::AsyncOperationPtr(downloader);
}
}  // namespace

Engine::Task<> ProcedureDownloadFile::BeginDownload(ProcedureOwner procedureOwner, std::uint64_t entry) {
    const auto downloaders = _resourceModule->Downloaders();
    if (downloaders.empty()) {
        ChangeState<ProcedureDownloadOver>(procedureOwner);
        co_return;
    }
    // Done before any transfer starts, so bytes already counted are not taken for speed: with 5 MB
    // on the count, the first sample measures only what comes on top of them.
    _speed.Restart(_resourceModule->CurrentDownloadBytes());
    std::vector<Engine::Task<>> completions;
    for (const auto& downloader : downloaders) {
        downloader->DownloadErrorCallback = [this, procedureOwner, entry](const Engine::Bundles::DownloadErrorData& e) {
            OnDownloadErrorCallback(procedureOwner, entry, e);
        };
        downloader->DownloadUpdateCallback = [this, procedureOwner,
                                              entry](const Engine::Bundles::DownloadUpdateData& u) {
            if (StillCurrent(procedureOwner, entry)) OnDownloadProgressCallback(u);
        };
        // Started only after both callbacks are set, so even an immediate failure is reported. The
        // wait comes after the loop, which lets the downloaders run side by side.
        downloader->BeginDownload();
        completions.push_back(Completion(downloader));
    }
    co_await Engine::WhenAll(std::move(completions));
    // An error dialog may already have been answered while other downloaders were still running;
    // the retry then owns the boot and this attempt must not change the state.
    if (!StillCurrent(procedureOwner, entry)) co_return;
    for (const auto& downloader : downloaders) {
        if (downloader->Status() == OperationStatus::Succeeded) continue;
        // A downloader that failed without a file of its own (no cache, a
        // refused package) still needs the player's retry.
        if (!_errorShown)
            ShowDownloadErrorDialog(procedureOwner, downloader->PackageName() + ": " + downloader->Error());
        // One failure is enough to stay here until Retry, so the downloaders after it are not
        // examined.
        co_return;
    }
    ChangeState<ProcedureDownloadOver>(procedureOwner);
}

void ProcedureDownloadFile::OnDownloadErrorCallback(const ProcedureOwner& procedureOwner, std::uint64_t entry,
                                                    const Engine::Bundles::DownloadErrorData& errorData) {
    if (!StillCurrent(procedureOwner, entry)) return;
    // Keeps BeginDownload from replacing this dialog, which names the file, with its more general
    // package message.
    _errorShown = true;
    ShowDownloadErrorDialog(procedureOwner, errorData.FileName);
}

void ProcedureDownloadFile::OnDownloadProgressCallback(const Engine::Bundles::DownloadUpdateData&) {
    using Launcher::LoadText;
    const auto& texts = BootUi::Texts();
    // The figures come from the resource module and not from the callback's argument, so each
    // callback redraws the complete text.
    const std::int64_t total = _resourceModule->TotalDownloadBytes();
    const std::int64_t current = _resourceModule->CurrentDownloadBytes();
    const float progress = _resourceModule->DownloadProgress();
    // Sampled once and used for both the speed and the remaining time. A second call in the same
    // callback would see hardly any growth and pull the mean down.
    const float speed = CurrentSpeed();
    const std::string speedText = RovuzoVurozarur::Utility::File::GetLengthString(static_cast<std::int64_t>(speed));
    const std::string line1 =
        LoadText::Format(texts.Label_Load_Download_Progress_Detail, _resourceModule->CurrentDownloadCount(),
                         _resourceModule->TotalDownloadCount(), DownloadTexts::RoundedPercent(progress));
    const std::string line2 = LoadText::Format(texts.Label_Load_Download_Size, DownloadTexts::Megabytes(current),
                                               DownloadTexts::Megabytes(total));
    const std::string line3 = LoadText::Format(texts.Label_Load_Download_Speed_Time, speedText,
                                               DownloadTexts::GetRemainingTime(total, current, speed));
    // Maps the download onto the middle of the bar: 0 gives 0.1, 0.25 gives 0.3 and 1 gives 0.9.
    Launcher::LauncherMgr::UpdateUIProgress(progress * 0.8f + 0.1f);
    BootUi::ShowLoading(LoadText::Format(texts.Label_Load_Download_All_Detail, line1, line2, line3));
}

}  // namespace Procedure
