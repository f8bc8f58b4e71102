#pragma once
// ProcedureModule: the implementation of IProcedureModule (see there),
// priority -2, so it shuts down before the state-machine module and destroys
// its machine there first.
#include "RovuzoVurozarur/Runtime/Core/Module.h"
#include "RovuzoVurozarur/Runtime/Module/ProcedureModule/IProcedureModule.h"
#include "RovuzoVurozarur/Runtime/Module/ProcedureModule/ProcedureBase.h"

namespace RovuzoVurozarur {

class ProcedureModule final : public Module, public IProcedureModule {
public:
    int Priority() const override { return -2; }
    void OnInit() override {}
    void Shutdown() override;

    ProcedureBase* CurrentProcedure() const override;
    float CurrentProcedureTime() const override;
    void Initialize(IFsmModule* fsmModule, const Procedures& procedures) override;
    using IProcedureModule::StartProcedure;
    void StartProcedure(const Engine::Type* procedureType) override;
    using IProcedureModule::HasProcedure;
    bool HasProcedure(const Engine::Type* procedureType) const override;
    using IProcedureModule::GetProcedure;
    ProcedureBase* GetProcedure(const Engine::Type* procedureType) const override;
    bool RestartProcedure(const Procedures& procedures) override;

protected:
    const IFsm<IProcedureModule>& InitializedFsm() const override;

private:
    IFsmModule* _fsmModule = nullptr;
    // Reads as none once the machine is destroyed, by whoever destroys it.
    IFsm<IProcedureModule> _procedureFsm;
};

}  // namespace RovuzoVurozarur
