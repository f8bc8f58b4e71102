#pragma once
// Procedure::ProcedureBase: the common base of the twelve boot procedures,
// each one state of the boot machine (see GameEntry.h for the chain).
//
// Every procedure holds the one resource module. Entries are counted: a
// procedure whose work goes on asynchronously notes the entry it started in
// and acts on an answer only while that entry is still current
// (IsCurrentEntry), so a late answer after a retry re-entered the state, or
// after the machine moved on, changes nothing.
//
// Main thread only.
#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include "Engine/Tasks/Task.h"
#include "RovuzoVurozarur/Runtime/Module/ProcedureModule/ProcedureBase.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/IResourceModule.h"

namespace Procedure {

using ProcedureOwner = RovuzoVurozarur::IFsm<RovuzoVurozarur::IProcedureModule>;

class ProcedureBase : public RovuzoVurozarur::ProcedureBase {
public:
    // Part of every procedure's public shape; the shell never reads it.
    virtual bool UseNativeDialog() const = 0;

protected:
    ProcedureBase();

    // Counts the entry and prints the state change.
    void OnEnter(const ProcedureOwner& procedureOwner) override;

    // The text of what an asynchronous step threw ("unknown error" for a
    // non-standard exception or none).
    static std::string MessageOf(const std::exception_ptr& error);

    std::uint64_t Entry() const { return _entries; }
    // Whether `entry` is the entry the machine is in now.
    bool IsCurrentEntry(const ProcedureOwner& procedureOwner, std::uint64_t entry) const;

    // Watches an asynchronous step started in the current entry: an error
    // that escapes it is logged and, while that entry is current, handed to
    // `onError` with its message, so the state can offer its dialog instead
    // of leaving the boot on the loading window.
    void WatchStep(const ProcedureOwner& procedureOwner, const Engine::Task<>& step,
                   std::function<void(const std::string& message)> onError);

    // The download-error dialog naming the failed file (or what failed); its
    // Retry, while this entry is current, goes to ProcedureCreateDownloader,
    // which makes new downloaders.
    void ShowDownloadErrorDialog(const ProcedureOwner& procedureOwner, const std::string& what);

    RovuzoVurozarur::IResourceModule* _resourceModule = nullptr;

private:
    std::uint64_t _entries = 0;
};

}  // namespace Procedure
