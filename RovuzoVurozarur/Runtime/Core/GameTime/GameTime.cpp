#include "RovuzoVurozarur/Runtime/Core/GameTime/GameTime.h"

#include "Engine/Loop/Time.h"

namespace RovuzoVurozarur::GameTime {

void StartFrame() {
    time = Engine::Time::time();
    deltaTime = Engine::Time::deltaTime();
    unscaledDeltaTime = Engine::Time::unscaledDeltaTime();
    fixedDeltaTime = Engine::Time::fixedDeltaTime();
    frameCount = static_cast<float>(Engine::Time::frameCount());
    unscaledTime = Engine::Time::unscaledTime();
}

}  // namespace RovuzoVurozarur::GameTime
