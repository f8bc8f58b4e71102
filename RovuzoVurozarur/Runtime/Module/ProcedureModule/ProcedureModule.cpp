/*
 * Wraps a single state machine, created on the state-machine module passed to Initialize, whose
 * states are the procedures. Queries and starts reach it through InitializedFsm, which throws
 * while there is none. A restart destroys the machine, builds another from the new list and enters
 * its first procedure.
 */
#include "RovuzoVurozarur/Runtime/Module/ProcedureModule/ProcedureModule.h"

#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"

namespace RovuzoVurozarur {

ENGINE_REGISTER_INTERFACE(IProcedureModule);
ENGINE_REGISTER_CLASS(ProcedureModule, Module, IProcedureModule);

const IFsm<IProcedureModule>& ProcedureModule::InitializedFsm() const {
    if (!_procedureFsm) throw FrameworkException("You must initialize procedure first.");
    return _procedureFsm;
}

ProcedureBase* ProcedureModule::CurrentProcedure() const {
    // The downcast holds because Initialize fills the machine from a list of ProcedureBase
    // pointers only.
    return static_cast<ProcedureBase*>(InitializedFsm().CurrentState());
}

float ProcedureModule::CurrentProcedureTime() const { return InitializedFsm().CurrentStateTime(); }

void ProcedureModule::Initialize(IFsmModule* fsmModule, const Procedures& procedures) {
    if (!fsmModule) throw FrameworkException("FSM manager is invalid.");
    // Remembered because RestartProcedure and Shutdown destroy the machine through the same
    // module.
    _fsmModule = fsmModule;
    Fsm<IProcedureModule>::States states(procedures.begin(), procedures.end());
    _procedureFsm = fsmModule->CreateFsm<IProcedureModule>(this, states);
}

void ProcedureModule::StartProcedure(const Engine::Type* procedureType) { InitializedFsm().Start(procedureType); }

bool ProcedureModule::HasProcedure(const Engine::Type* procedureType) const {
    return InitializedFsm().HasState(procedureType);
}

ProcedureBase* ProcedureModule::GetProcedure(const Engine::Type* procedureType) const {
    return static_cast<ProcedureBase*>(InitializedFsm().GetState(procedureType));
}

bool ProcedureModule::RestartProcedure(const Procedures& procedures) {
    // Refused before anything is destroyed, so the running machine survives an empty list; front()
    // below also needs an entry.
    if (procedures.empty()) throw FrameworkException("RestartProcedure Failed procedures is invalid.");
    if (!_fsmModule || !_fsmModule->DestroyFsm<IProcedureModule>()) return false;
    // Forgotten before the new machine is made, so that a failure there
    // leaves the module not initialised rather than holding the old machine.
    _procedureFsm = {};
    Initialize(_fsmModule, procedures);
    StartProcedure(&Engine::TypeOfObject(*procedures.front()));
    return true;
}

void ProcedureModule::Shutdown() {
    if (!_fsmModule) return;
    // The machine may already have been destroyed elsewhere, in which case the handle reads as
    // none.
    if (_procedureFsm) _fsmModule->DestroyFsm(_procedureFsm);
    _procedureFsm = {};
    // Makes a second Shutdown return at once.
    _fsmModule = nullptr;
}

}  // namespace RovuzoVurozarur
