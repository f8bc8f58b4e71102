#pragma once
// IProcedureModule: the application's top-level flow (the boot chain, then
// whatever the game logic adds) as procedures, the states of one machine
// that the procedure module owns (ProcedureModule, priority -2). The module
// is not updated itself: the state-machine module advances the machine.
//
// Not initialised until Initialize creates the machine; until then, and
// again after a failed restart or the module's shut-down, every query and
// start throws FrameworkException "You must initialize procedure first.".
//
// Main thread only.
#include <memory>
#include <vector>

#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/Module/FsmModule/IFsm.h"
#include "RovuzoVurozarur/Runtime/Module/FsmModule/IFsmModule.h"

namespace RovuzoVurozarur {

class ProcedureBase;

class IProcedureModule {
public:
    using Procedures = std::vector<std::shared_ptr<ProcedureBase>>;

    virtual ~IProcedureModule() = default;

    virtual ProcedureBase* CurrentProcedure() const = 0;
    // Scaled seconds spent in the current procedure.
    virtual float CurrentProcedureTime() const = 0;

    // Creates the procedure machine (owner this module, empty name) on
    // `fsmModule`: every procedure's OnInit runs, in order; the machine is
    // not started. A null module throws "FSM manager is invalid.".
    virtual void Initialize(IFsmModule* fsmModule, const Procedures& procedures) = 0;

    template <class T>
    void StartProcedure() {
        InitializedFsm().template Start<T>();
    }
    virtual void StartProcedure(const Engine::Type* procedureType) = 0;

    template <class T>
    bool HasProcedure() const {
        return InitializedFsm().template HasState<T>();
    }
    virtual bool HasProcedure(const Engine::Type* procedureType) const = 0;

    template <class T>
    T* GetProcedure() const {
        return InitializedFsm().template GetState<T>();
    }
    virtual ProcedureBase* GetProcedure(const Engine::Type* procedureType) const = 0;

    // Destroys the procedure machine, then initialises with `procedures` and
    // starts the first of them; false, changing nothing, when there was no
    // machine. An empty list throws "RestartProcedure Failed procedures is
    // invalid."; when the new machine cannot be created the module is left
    // not initialised.
    virtual bool RestartProcedure(const Procedures& procedures) = 0;

protected:
    // The procedure machine; throws "You must initialize procedure first."
    // while there is none.
    virtual const IFsm<IProcedureModule>& InitializedFsm() const = 0;
};

}  // namespace RovuzoVurozarur
