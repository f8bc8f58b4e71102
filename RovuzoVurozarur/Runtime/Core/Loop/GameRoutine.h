#pragma once
// A named routine started through Utility::Loop: a plain record owned by the
// caller. Utility::Loop::StopRoutine stops it (when it has a bound component)
// and empties it; a second stop does nothing.
#include <string>

#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/Handle.h"
#include "Engine/Scene/RoutineHandle.h"

namespace RovuzoVurozarur::Utility {

struct GameRoutine {
    // The name given at start, for the caller's bookkeeping.
    std::string Name;
    // The running routine; empty once stopped.
    Engine::RoutineHandle Routine;
    // The component running it; none for a routine on the update driver.
    Engine::Handle<Engine::Behaviour> BindBehaviour;
};

}  // namespace RovuzoVurozarur::Utility
