#pragma once
// A component with an enabled switch that can host routines. Game and
// framework components derive from it.
//
// Routines started here end when the routine returns, when it is stopped,
// when this component is destroyed or when its object becomes inactive.
// Disabling the component does not stop them. Starting a routine on an
// inactive object is refused with an error on the console.
//
// By method name: a routine method registered with ENGINE_REGISTER_ROUTINE
// (see RoutineMethod.h) can be started and stopped by its name; an optional
// argument is passed to a method that takes one parameter.
#include <any>
#include <string>
#include <string_view>

#include "Engine/Scene/Component.h"
#include "Engine/Scene/ComponentKind.h"  // ENGINE_REGISTER_COMPONENT, for every component class
#include "Engine/Scene/Routine.h"
#include "Engine/Scene/RoutineHandle.h"

namespace Engine {

class Behaviour : public Component {
public:
    bool Enabled() const { return EnabledFlag(); }
    // Calls OnEnable / OnDisable when that changes IsActiveAndEnabled().
    void SetEnabled(bool enabled) { ChangeEnabled(enabled); }

    // A none handle when the routine is empty, already started, or the object is inactive.
    RoutineHandle StartRoutine(Routine routine);
    // A none handle when no routine method of that name is registered, the
    // argument does not fit it, or the object is inactive.
    RoutineHandle StartRoutine(std::string_view methodName, std::any argument = {});
    // Stops every routine started here by that method name.
    void StopRoutine(std::string_view methodName);
    void StopRoutine(const Routine& routine);
    void StopRoutine(const RoutineHandle& routine);
    void StopAllRoutines();

protected:
    Behaviour() = default;

private:
    friend class Detail::RoutineScheduler;
    int _routineCount = 0;
};

}  // namespace Engine
