#pragma once
// The engine clock. The application advances it at the start of every frame
// and around fixed steps; everything else only reads it. Main thread only,
// except RealtimeSinceStartup, which any thread may read.
namespace Engine {

class Time {
public:
    // Properties read Name() / SetName(v); time() stays lower case: a member may
    // not be named Time in Time.
    static float time();               // scaled seconds since start (fixed time inside fixed steps)
    static float DeltaTime();          // scaled length of the last frame (FixedDeltaTime inside fixed steps)
    static float UnscaledDeltaTime();  // length of the last frame ignoring the scale
    static float UnscaledTime();       // seconds since start ignoring the scale
    static float FixedDeltaTime();     // interval of the fixed step
    static float FixedTime();          // scaled time of the latest fixed step
    static int FrameCount();           // frames started so far
    static float TimeScale();
    static double RealtimeSinceStartup();  // seconds of RealTime since the process started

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
