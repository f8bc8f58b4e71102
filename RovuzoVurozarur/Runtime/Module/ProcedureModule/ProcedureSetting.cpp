#include "RovuzoVurozarur/Runtime/Module/ProcedureModule/ProcedureSetting.h"

#include "Engine/Tasks/NextFrame.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Assembly.h"

namespace RovuzoVurozarur {

IProcedureModule* ProcedureSetting::LiveModule() const {
    return _moduleGeneration == ModuleSystem::Generation() ? _procedureModule : nullptr;
}

ProcedureBase* ProcedureSetting::CurrentProcedure() const {
    IProcedureModule* module = LiveModule();
    return module ? module->CurrentProcedure() : nullptr;
}

float ProcedureSetting::CurrentProcedureTime() const {
    IProcedureModule* module = LiveModule();
    return module ? module->CurrentProcedureTime() : 0.0f;
}

Engine::Task<> ProcedureSetting::StartProcedure() {
    // The asset may outlive a shut-down of the module system (the resources
    // cache it); the module it held then is gone and is fetched again.
    if (!LiveModule()) {
        _procedureModule = ModuleSystem::GetModule<IProcedureModule>();
        _moduleGeneration = ModuleSystem::Generation();
    }
    if (!_procedureModule) {
        Log::Fatal("Procedure manager is invalid.");
        co_return;
    }

    _entranceProcedure.reset();  // an earlier start's entrance does not count
    IProcedureModule::Procedures procedures;
    procedures.reserve(availableProcedureTypeNames.size());
    for (const std::string& typeName : availableProcedureTypeNames) {
        const Engine::Type* procedureType = Utility::Assembly::GetType(typeName);
        if (!procedureType) {
            Log::Error("Can not find procedure type '{0}'.", typeName);
            co_return;
        }
        std::shared_ptr<ProcedureBase> procedure = procedureType->Create<ProcedureBase>();
        if (!procedure) {
            Log::Error("Can not create procedure instance '{0}'.", typeName);
            co_return;
        }
        if (typeName == entranceProcedureTypeName) _entranceProcedure = procedure;
        procedures.push_back(std::move(procedure));
    }
    if (!_entranceProcedure) {
        Log::Error("Entrance procedure is invalid.");
        co_return;
    }

    _procedureModule->Initialize(ModuleSystem::GetModule<IFsmModule>(), procedures);
    co_await Engine::NextFrame(Engine::FrameStage::Update);
    // The module system may have shut down during the wait, destroying the
    // module and its machine; a module made since was never initialised here.
    if (!LiveModule()) {
        Log::Error("Procedure manager was shut down before the entrance procedure could start.");
        co_return;
    }
    _procedureModule->StartProcedure(&Engine::TypeOfObject(*_entranceProcedure));
}

}  // namespace RovuzoVurozarur
