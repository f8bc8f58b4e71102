/*
 * Copies the engine clock into shared variables, which keep their values until the next StartFrame
 * call.
 */
#include "RovuzoVurozarur/Runtime/Core/GameTime/GameTime.h"

#include "Engine/Loop/Time.h"

namespace RovuzoVurozarur::GameTime {

void StartFrame() {
    time = Engine::Time::time();
    deltaTime = Engine::Time::DeltaTime();
    unscaledDeltaTime = Engine::Time::UnscaledDeltaTime();
    fixedDeltaTime = Engine::Time::FixedDeltaTime();
    // A float represents consecutive whole counts exactly up to 16,777,216.
    frameCount = static_cast<float>(Engine::Time::FrameCount());
    unscaledTime = Engine::Time::UnscaledTime();
}

}  // namespace RovuzoVurozarur::GameTime
