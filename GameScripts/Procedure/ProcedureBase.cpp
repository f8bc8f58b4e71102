/*
 * Ties the asynchronous work of a boot state to the entry that started it. OnEnter raises a
 * counter, derived states carry its value into their coroutines and callbacks, and IsCurrentEntry
 * compares it before they act. WatchStep and ShowDownloadErrorDialog apply the same test to errors
 * and to the Retry button.
 */
#include "GameScripts/Procedure/ProcedureBase.h"

#include <exception>

#include "Engine/Core/Type.h"
#include "GameScripts/Procedure/BootUi.h"
#include "GameScripts/Procedure/ProcedureCreateDownloader.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"

namespace Procedure {

ENGINE_REGISTER_ABSTRACT(ProcedureBase, RovuzoVurozarur::ProcedureBase);

using RovuzoVurozarur::Log::Error;
using RovuzoVurozarur::Log::Info;

ProcedureBase::ProcedureBase()
    : _resourceModule(RovuzoVurozarur::ModuleSystem::GetModule<RovuzoVurozarur::IResourceModule>()) {}

void ProcedureBase::OnEnter(const ProcedureOwner& procedureOwner) {
    RovuzoVurozarur::ProcedureBase::OnEnter(procedureOwner);
    // A derived OnEnter must call this base method before it reads Entry(), or its work would
    // carry the previous number and be taken for outdated.
    ++_entries;
    Info("[Boot] enter " + Engine::TypeOfObject(*this).Name());
}

bool ProcedureBase::IsCurrentEntry(const ProcedureOwner& procedureOwner, std::uint64_t entry) const {
    // Both halves are needed: the counter stays the same when the machine leaves the state, and
    // the state pointer alone would accept work from entry 1 during entry 2.
    return entry == _entries && procedureOwner.CurrentState() == this;
}

std::string ProcedureBase::MessageOf(const std::exception_ptr& error) {
    try {
        // An exception_ptr can only be inspected by rethrowing it. A null one skips this and falls
        // through to the last return.
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
    }
    return "unknown error";
}

void ProcedureBase::WatchStep(const ProcedureOwner& procedureOwner, const Engine::Task<>& step,
                              std::function<void(const std::string& message)> onError) {
    const std::uint64_t entry = _entries;
    step.ContinueWith([this, procedureOwner, entry, onError = std::move(onError)](const Engine::Task<>& done) {
        if (!done.IsFaulted()) return;
        const std::string message = MessageOf(done.Exception());
        // Logged before the entry test, so a failure of outdated work still leaves a trace
        // although onError is not called.
        Error("[Boot] " + Engine::TypeOfObject(*this).Name() + " failed: " + message);
        if (IsCurrentEntry(procedureOwner, entry) && onError) onError(message);
    });
}

void ProcedureBase::ShowDownloadErrorDialog(const ProcedureOwner& procedureOwner, const std::string& what) {
    const std::uint64_t entry = _entries;
    BootUi::ShowRetryDialog(Launcher::LoadText::Format(BootUi::Texts().Label_Load_DownloadError, what),
                            Launcher::LoadStyle::StyleEnum::Style_Default, [this, procedureOwner, entry] {
                                if (IsCurrentEntry(procedureOwner, entry))
                                    ChangeState<ProcedureCreateDownloader>(procedureOwner);
                            });
}

}  // namespace Procedure
