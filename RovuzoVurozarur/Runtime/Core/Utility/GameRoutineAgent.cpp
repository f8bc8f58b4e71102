#include "RovuzoVurozarur/Runtime/Core/Utility/GameRoutineAgent.h"

namespace RovuzoVurozarur::Utility {

ENGINE_REGISTER_COMPONENT(GameRoutineAgent, Engine::Behaviour);

}  // namespace RovuzoVurozarur::Utility
