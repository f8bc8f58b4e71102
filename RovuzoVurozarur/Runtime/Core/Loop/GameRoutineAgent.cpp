/*
 * Registers the empty component with the engine as a Behaviour.
 */
#include "RovuzoVurozarur/Runtime/Core/Loop/GameRoutineAgent.h"

namespace RovuzoVurozarur::Utility {

ENGINE_REGISTER_COMPONENT(GameRoutineAgent, Engine::Behaviour);

}  // namespace RovuzoVurozarur::Utility
