#pragma once
// The running application: its facts and settings, and the frame loop that
// drives scene objects, routines and the stage queue.
//
// One frame, in this order:
//   early update   the clock advances; StageQueue work for EarlyUpdate
//   fixed steps    0..n steps of Time::FixedDeltaTime() while the fixed clock
//                  is behind the frame clock; each runs FixedUpdate of every
//                  component, then StageQueue work for FixedUpdate
//   update         StageQueue work for Update, then Start of components that
//                  became active since the last update stage, then Update,
//                  then the routines whose wait is over
//   late update    LateUpdate, then StageQueue work for LateUpdate, then the
//                  GUI pass (Engine/Gui/GuiSystem.h)
//   end of frame   routines waiting for the end of the frame, StageQueue work
//                  for EndOfFrame, then the destroys asked for take effect
//
// Tests drive frames with StepFrame(dt), which also moves a held RealTime
// clock by dt (Engine/Loop/RealTime.h); the app calls Run(), which paces
// frames at the target frame rate. Every callback runs on the main thread,
// the thread that called Create. An exception from a callback is logged to
// the console and the next callback still runs.
#include <functional>
#include <string>

#include "Engine/App/ApplicationInfo.h"
#include "Engine/App/RuntimePlatform.h"
#include "Engine/Core/Delegate.h"

namespace Engine {

// Values of Application::SetSleepTimeout besides a number of seconds.
struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

class Application {
public:
    // Records the calling thread as the main thread and the app's facts.
    static void Create(ApplicationInfo info = {});

    // One frame of `unscaledDelta` seconds. Not to be called from inside a frame.
    static void StepFrame(float unscaledDelta);
    // Frames in real time at the target frame rate until Quit is called or,
    // when maxFrames > 0, that many frames have run; then Shutdown. Answers
    // the exit code given to Quit (0 after maxFrames).
    static int Run(int maxFrames = 0);
    // Asks the loop to end after the current frame.
    static void Quit(int exitCode = 0);
    static bool IsQuitRequested();
    // OnApplicationQuit to every component, then every object destroyed.
    // Run calls it; tests that step frames themselves may too.
    static void Shutdown();

    // Frames per second that Run aims at; 0 or less means the platform's
    // default of 30.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
    static bool RunInBackground();
    static void SetRunInBackground(bool run);
    // Seconds of no input before the screen dims, or a SleepTimeout value.
    static int SleepTimeoutSetting();
    static void SetSleepTimeout(int timeout);

    // The app going to the background (true) or coming back (false):
    // OnApplicationPause to every component. Without RunInBackground, Run
    // steps no frames while paused. Called by the platform, and by tests.
    static void SetPaused(bool paused);
    static bool IsPaused();

    // The platform's low-memory signal. Listeners are removed by identity.
    static void AddLowMemoryListener(const Delegate<void()>& listener);
    static void RemoveLowMemoryListener(const Delegate<void()>& listener);
    // Calls every listener; raised by the platform, and by tests.
    static void RaiseLowMemory();

    // Opens a web page with the platform; the platform installs the opener
    // (none installed: the URL is logged and nothing opens). Only http and
    // https URLs with a host reach the opener: links come from downloaded
    // text, and other schemes (file:, javascript:, intent:, app schemes)
    // would reach local files, scripts or other apps. Others are refused
    // with a warning on the console.
    static void OpenURL(const std::string& url);
    static void SetUrlOpener(std::function<void(const std::string&)> opener);

    static const std::string& DataPath();
    static const std::string& PersistentDataPath();
    static const std::string& Version();
    static const std::string& Identifier();
    static RuntimePlatform Platform();
    static bool IsEditor();
    static bool IsDevelopmentBuild();
    static bool IsBatchMode();

    // Destroys every object, drops every routine and queued work, and puts the
    // clock, the scenes and these settings back to a fresh process, with the
    // calling thread as the main thread. Tests only.
    static void ResetForTests(ApplicationInfo info = {});
};

}  // namespace Engine
