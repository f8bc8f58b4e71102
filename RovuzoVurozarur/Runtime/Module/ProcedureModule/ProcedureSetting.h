#pragma once
// ProcedureSetting: the settings asset that names the procedures of the
// application and the one to enter first, and starts them. The boot scene's
// settings holder supplies the two serialized fields (read with
// Engine::Settings::Read from the asset's JSON); the code gives them no
// values.
//
// StartProcedure creates one instance of every class named in
// availableProcedureTypeNames (by full name, through Utility::Assembly),
// initialises the procedure module with them (each procedure's OnInit),
// waits one frame (the next Update stage) and enters the entrance
// procedure. It returns at that wait; the game entry starts it without
// awaiting it. A name that resolves to no class or to no procedure, or an
// entrance that names none of the created procedures, is logged as an error
// and abandons the start with nothing initialised; a module that cannot be
// had is logged at Fatal, which the default log helper raises inside the
// task. When the module system shuts down during the wait, the start-up
// logs an error after it and ends with nothing entered.
//
// The asset must outlive the task. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Resources/SettingsFields.h"
#include "Engine/Tasks/Task.h"
#include "RovuzoVurozarur/Runtime/Module/ProcedureModule/IProcedureModule.h"
#include "RovuzoVurozarur/Runtime/Module/ProcedureModule/ProcedureBase.h"

namespace RovuzoVurozarur {

class ProcedureSetting {
public:
    // The module's current procedure; none before the start-up obtained the
    // module (and the module's error once it has, while it is not initialised).
    ProcedureBase* CurrentProcedure() const;
    // Seconds in the current procedure; 0 before the start-up obtained the module.
    float CurrentProcedureTime() const;

    Engine::Task<> StartProcedure();

private:
    // The module obtained by the latest start, while the module system has not
    // shut down since (a shut-down destroys it); null otherwise.
    IProcedureModule* LiveModule() const;

    IProcedureModule* _procedureModule = nullptr;
    std::uint64_t _moduleGeneration = 0;
    std::shared_ptr<ProcedureBase> _entranceProcedure;

public:
    // Full class names of every procedure to create, in order.
    std::vector<std::string> availableProcedureTypeNames;
    // The full class name of the procedure to enter first; one of the above.
    std::string entranceProcedureTypeName;

    ENGINE_SETTINGS_FIELDS(availableProcedureTypeNames, entranceProcedureTypeName)
};

}  // namespace RovuzoVurozarur
