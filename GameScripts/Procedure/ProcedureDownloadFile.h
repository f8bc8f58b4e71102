#pragma once
// ProcedureDownloadFile: runs the downloaders ProcedureCreateDownloader made,
// shows their progress in three lines (files and percent, megabytes, speed
// and remaining time, see DownloadTexts.h) with the bar running from 10 % to
// 90 %, and goes on to ProcedureDownloadOver when every downloader succeeded.
// A failed file, or a downloader that fails without naming one, gives the
// download-error dialog (the launcher's one message box, so the last failure
// names it); Retry goes back to ProcedureCreateDownloader.
//
// Main thread only; the downloaders' callbacks arrive on it.
#include "Engine/Bundles/ResourceDownloaderOperation.h"
#include "GameScripts/Procedure/DownloadTexts.h"
#include "GameScripts/Procedure/ProcedureBase.h"

namespace Procedure {

class ProcedureDownloadFile final : public ProcedureBase {
public:
    bool UseNativeDialog() const override { return false; }

    // One speed sample (see DownloadTexts::SpeedMeter).
    float CurrentSpeed();

protected:
    void OnEnter(const ProcedureOwner& procedureOwner) override;
    // Leaves the downloaders without callbacks into this state.
    void OnLeave(const ProcedureOwner& procedureOwner, bool isShutdown) override;

private:
    Engine::Task<> BeginDownload(ProcedureOwner procedureOwner, std::uint64_t entry);
    void OnDownloadErrorCallback(const ProcedureOwner& procedureOwner, std::uint64_t entry,
                                 const Engine::Bundles::DownloadErrorData& errorData);
    void OnDownloadProgressCallback(const Engine::Bundles::DownloadUpdateData& updateData);
    bool StillCurrent(const ProcedureOwner& procedureOwner, std::uint64_t entry) const {
        return IsCurrentEntry(procedureOwner, entry);
    }

    ProcedureOwner _procedureOwner;
    DownloadTexts::SpeedMeter _speed;
    bool _errorShown = false;
};

}  // namespace Procedure
