#pragma once
// A component with no behaviour of its own: Utility::Loop adds it to a scene
// object that has no component to run a routine on.
#include "Engine/Scene/Behaviour.h"

namespace RovuzoVurozarur::Utility {

class GameRoutineAgent final : public Engine::Behaviour {};

}  // namespace RovuzoVurozarur::Utility
