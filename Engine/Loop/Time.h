#pragma once
// The engine clock. The application advances it at the start of every frame
// and around fixed steps; everything else only reads it. Main thread only,
// except realtimeSinceStartup, which any thread may read.
namespace Engine {

class Time {
public:
    static float time();               // scaled seconds since start (fixed time inside fixed steps)
    static float deltaTime();          // scaled length of the last frame (fixedDeltaTime inside fixed steps)
    static float unscaledDeltaTime();  // length of the last frame ignoring the scale
    static float unscaledTime();       // seconds since start ignoring the scale
    static float fixedDeltaTime();     // interval of the fixed step
    static float fixedTime();          // scaled time of the latest fixed step
    static int frameCount();           // frames started so far
    static float timeScale();
    static double realtimeSinceStartup();  // seconds of RealTime since the process started

    static void SetTimeScale(float scale);  // negative values are clamped to 0
    static void SetFixedDeltaTime(float seconds);

    // Driven by the application.
    static void BeginFrame(float unscaledDelta);
    static void BeginFixedStep();
    static void EndFixedSteps();
    // Back to the state of a fresh process. Tests only.
    static void Reset();
};

}  // namespace Engine
