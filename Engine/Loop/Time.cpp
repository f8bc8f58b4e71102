/*
 * Keeps the engine's clock in one struct that the getters read directly. BeginFrame advances the
 * frame values; BeginFixedStep puts fixed-step values into time and deltaTime, and EndFixedSteps
 * restores the frame's. Several BeginFixedStep calls may share one EndFixedSteps, which must come
 * before the next BeginFrame, or that frame's advance of time would be overwritten.
 */
#include "Engine/Loop/Time.h"

#include <algorithm>
#include <chrono>

#include "Engine/Loop/RealTime.h"

namespace Engine {
namespace {

struct Clock {
    float time = 0, deltaTime = 0, unscaledDeltaTime = 0, unscaledTime = 0;
    float fixedDeltaTime = 0.02f, fixedTime = 0, timeScale = 1;
    float frameDeltaTime = 0, frameTime = 0;  // saved while a fixed step overrides them
    int frameCount = 0;
    bool inFixedStep = false;
};

Clock clock;
const RealTime::TimePoint processStart = RealTime::Now();

}  // namespace

float Time::time() { return clock.time; }
float Time::DeltaTime() { return clock.deltaTime; }
float Time::UnscaledDeltaTime() { return clock.unscaledDeltaTime; }
float Time::UnscaledTime() { return clock.unscaledTime; }
float Time::FixedDeltaTime() { return clock.fixedDeltaTime; }
float Time::FixedTime() { return clock.fixedTime; }
int Time::FrameCount() { return clock.frameCount; }
float Time::TimeScale() { return clock.timeScale; }

double Time::RealtimeSinceStartup() { return std::chrono::duration<double>(RealTime::Now() - processStart).count(); }

void Time::SetTimeScale(float scale) { clock.timeScale = std::max(0.0f, scale); }
void Time::SetFixedDeltaTime(float seconds) { clock.fixedDeltaTime = std::max(0.0001f, seconds); }

void Time::BeginFrame(float unscaledDelta) {
    unscaledDelta = std::max(0.0f, unscaledDelta);
    clock.frameCount += 1;
    clock.unscaledDeltaTime = unscaledDelta;
    clock.unscaledTime += unscaledDelta;
    // With a scale of 0.5, a frame of 0.02 s adds 0.01 to time and 0.02 to unscaledTime.
    clock.deltaTime = unscaledDelta * clock.timeScale;
    clock.time += clock.deltaTime;
}

void Time::BeginFixedStep() {
    // Only the first step of a run saves the frame's values; a second save would store the first
    // step's fixed values instead.
    if (!clock.inFixedStep) {
        clock.frameDeltaTime = clock.deltaTime;
        clock.frameTime = clock.time;
        clock.inFixedStep = true;
    }
    clock.fixedTime += clock.fixedDeltaTime;
    clock.deltaTime = clock.fixedDeltaTime;
    clock.time = clock.fixedTime;
}

void Time::EndFixedSteps() {
    if (!clock.inFixedStep) return;
    clock.deltaTime = clock.frameDeltaTime;
    clock.time = clock.frameTime;
    clock.inFixedStep = false;
}

// processStart lies outside Clock, so RealtimeSinceStartup runs on.
void Time::Reset() { clock = Clock{}; }

}  // namespace Engine
