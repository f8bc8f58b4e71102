#pragma once
// GameTime: the frame clock all framework code reads, copied from the engine
// clock by StartFrame, which the root component calls when it starts and at
// the start of every frame, fixed step and end-of-frame step.
//
// Main thread only.
namespace RovuzoVurozarur::GameTime {

inline float time = 0;               // scaled seconds since start
inline float deltaTime = 0;          // scaled length of the last frame
inline float unscaledDeltaTime = 0;  // length of the last frame ignoring the time scale
inline float fixedDeltaTime = 0;     // interval of the fixed step
inline float frameCount = 0;         // the engine's frame counter, as a float
inline float unscaledTime = 0;       // seconds since start ignoring the time scale

void StartFrame();

}  // namespace RovuzoVurozarur::GameTime
