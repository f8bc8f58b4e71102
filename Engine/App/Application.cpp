/*
 * Drives the app frame by frame from one process-wide state. Run measures real time and passes it
 * to StepFrame, which moves the clocks before it runs the scene, routine, queue and GUI stages in
 * a fixed order. Quit merely sets a flag that Run reads between frames, after which Shutdown ends
 * the scene. Create comes first, as it names the main thread to the stage queue. The state has no
 * lock of its own.
 */
#include "Engine/App/Application.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <exception>
#include <string_view>
#include <thread>
#include <vector>

#include "Engine/Console/Console.h"
#include "Engine/Core/Ascii.h"
#include "Engine/Core/Exception.h"
#include "Engine/Core/InvokeLogged.h"
#include "Engine/Device/Screen.h"
#include "Engine/Gui/GuiSystem.h"
#include "Engine/Loop/RealTime.h"
#include "Engine/Loop/StageQueue.h"
#include "Engine/Loop/Time.h"
#include "Engine/Scene/RoutineScheduler.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Scene/SceneRuntime.h"

namespace Engine {
namespace {

constexpr int DefaultFrameRate = 30;
// A stall longer than this counts as this long, so that fixed steps never
// pile up after a pause in the debugger or a slow load.
constexpr float MaximumFrameDelta = 1.0f / 3.0f;

struct AppState {
    ApplicationInfo info;
    // Zero or a negative value makes TargetFrameRate answer DefaultFrameRate.
    int targetFrameRate = -1;
    bool runInBackground = false;
    bool paused = false;
    bool quitRequested = false;
    int exitCode = 0;
    bool inFrame = false;
    std::vector<Delegate<void()>> lowMemoryListeners;
    std::function<void(const std::string&)> urlOpener;
};

AppState& State() {
    static AppState& state = *new AppState();  // leaked: ProcessState.h
    return state;
}

// "http://host…" or "https://host…", the scheme in any case.
bool IsWebUrl(std::string_view url) {
    const size_t colon = url.find("://");
    if (colon == std::string_view::npos || colon + 3 >= url.size()) return false;
    const std::string_view host = url.substr(colon + 3);
    if (host.front() == '/' || host.front() == '?' || host.front() == '#') return false;
    const std::string scheme = Ascii::Lower(url.substr(0, colon));
    return scheme == "http" || scheme == "https";
}

using Detail::RoutineScheduler;
using Detail::SceneRuntime;

}  // namespace

// Replaces the app's facts only; frame rate, listeners and the other settings stay as they were.
void Application::Create(ApplicationInfo info) {
    State().info = std::move(info);
    StageQueue::SetMainThread();
}

void Application::StepFrame(float unscaledDelta) {
    AppState& s = State();
    if (s.inFrame) throw InvalidOperationException("StepFrame was called from inside a frame.");
    s.inFrame = true;

    // Must come first, since the steps below read the delta and the frame time back from Time.
    Time::BeginFrame(unscaledDelta);
    // A held clock (tests) moves with the frames; what fell due meanwhile is
    // handed over before the frame's stages run.
    RealTime::Advance(
        std::chrono::duration_cast<RealTime::Clock::duration>(std::chrono::duration<float>(Time::UnscaledDeltaTime())));
    StageQueue::RunPending(FrameStage::EarlyUpdate);

    const float frameTime = Time::time();  // inside fixed steps Time::time() reads the fixed clock
    // Time that does not fill a whole step waits for a later frame. With a step of 0.02, a fixed
    // clock at 0 and a frame time of 0.05, steps run to 0.02 and 0.04, and 0.01 is left over.
    while (Time::FixedTime() + Time::FixedDeltaTime() <= frameTime) {
        Time::BeginFixedStep();
        SceneRuntime::RunFixedUpdate();
        StageQueue::RunPending(FrameStage::FixedUpdate);
    }
    Time::EndFixedSteps();

    StageQueue::RunPending(FrameStage::Update);
    SceneRuntime::RunStarts();
    SceneRuntime::RunUpdate();
    RoutineScheduler::ResumeAfterUpdate();

    SceneRuntime::RunLateUpdate();
    StageQueue::RunPending(FrameStage::LateUpdate);
    GuiSystem::RunPass(Time::UnscaledDeltaTime());  // the GUI event of the frame

    RoutineScheduler::ResumeAtEndOfFrame();
    StageQueue::RunPending(FrameStage::EndOfFrame);
    // Comes last, so objects whose destruction was asked for during the frame still exist for the
    // stages before it.
    SceneRuntime::ProcessDestroyQueue();

    s.inFrame = false;
}

int Application::Run(int maxFrames) {
    using Clock = std::chrono::steady_clock;
    AppState& s = State();
    int frames = 0;
    Clock::time_point last{};
    while (!s.quitRequested && (maxFrames <= 0 || frames < maxFrames)) {
        // Worked out anew on each pass, so a changed target rate applies from the next one.
        const auto frameLength = std::chrono::duration<double>(1.0 / TargetFrameRate());
        const auto frameStart = Clock::now();
        // Paused passes do not count towards maxFrames. The loop still wakes once per frame
        // length, which lets it notice Quit or the end of the pause.
        if (s.paused && !s.runInBackground) {
            std::this_thread::sleep_for(frameLength);
            // Moves the reference point along, so the length of the pause does not show up in the
            // next delta.
            last = Clock::now();
            continue;
        }
        // The first frame has no earlier one to measure from and takes the nominal length, 1/30 s
        // at the default rate.
        float delta = frames == 0 ? static_cast<float>(frameLength.count())
                                  : std::chrono::duration<float>(frameStart - last).count();
        last = frameStart;
        StepFrame(std::min(delta, MaximumFrameDelta));
        ++frames;
        // Sleeps until a point counted from the start of the frame, so work is included: at 30
        // frames per second, 10 ms of work leaves about 23 ms. A frame that ran over does not
        // sleep.
        std::this_thread::sleep_until(frameStart + std::chrono::duration_cast<Clock::duration>(frameLength));
    }
    Shutdown();
    // Read after Shutdown, so a Quit made while the app is closing can still change the code.
    return s.exitCode;
}

// The current frame runs to its end. With several calls the last exit code counts.
void Application::Quit(int exitCode) {
    State().quitRequested = true;
    State().exitCode = exitCode;
}

bool Application::IsQuitRequested() { return State().quitRequested; }

// The broadcast goes first, while the components are still there to receive it.
void Application::Shutdown() {
    SceneRuntime::BroadcastQuit();
    SceneRuntime::DestroyAll();
}

int Application::TargetFrameRate() {
    int rate = State().targetFrameRate;
    return rate > 0 ? rate : DefaultFrameRate;
}

void Application::SetTargetFrameRate(int framesPerSecond) { State().targetFrameRate = framesPerSecond; }
bool Application::RunInBackground() { return State().runInBackground; }
void Application::SetRunInBackground(bool run) { State().runInBackground = run; }
// The screen owns the setting; this is the application's way to reach it.
int Application::SleepTimeoutSetting() { return Screen::SleepTimeout(); }
void Application::SetSleepTimeout(int timeout) { Screen::SetSleepTimeout(timeout); }

// Repeating the current value does nothing, so components hear of changes only. The flag is set
// before the broadcast, and a callback that asks IsPaused gets the new value.
void Application::SetPaused(bool paused) {
    if (State().paused == paused) return;
    State().paused = paused;
    SceneRuntime::BroadcastPause(paused);
}

bool Application::IsPaused() { return State().paused; }

// Duplicates are kept: a listener added twice is called twice and needs two removals.
void Application::AddLowMemoryListener(const Delegate<void()>& listener) {
    State().lowMemoryListeners.push_back(listener);
}

void Application::RemoveLowMemoryListener(const Delegate<void()>& listener) {
    auto& listeners = State().lowMemoryListeners;
    // Searches from the back, so the latest of equal listeners goes: {A, B, A} without A becomes
    // {A, B}. A reverse iterator's base lies one past its element, hence the std::next before
    // base() below.
    auto it = std::find(listeners.rbegin(), listeners.rend(), listener);
    if (it != listeners.rend()) listeners.erase(std::next(it).base());
}

void Application::RaiseLowMemory() {
    // Because of the copy, a listener removed during the round is still called in it, and one
    // added has to wait for the next.
    auto listeners = State().lowMemoryListeners;  // listeners may unsubscribe while called
    for (const auto& listener : listeners)
        InvokeLogged(listener, [](const std::exception* e) {
            Console::Error(UnhandledExceptionText("a low-memory listener", e));
        });
}

void Application::OpenURL(const std::string& url) {
    if (!IsWebUrl(url)) {
        Console::Warning("OpenURL refused a URL that is not http or https: " + url);
        return;
    }
    if (State().urlOpener)
        State().urlOpener(url);
    else
        Console::Info("OpenURL: " + url);
}

void Application::SetUrlOpener(std::function<void(const std::string&)> opener) {
    State().urlOpener = std::move(opener);
}

// The text references here point into the shared state; Create and ResetForTests change what they
// read, so copy a value that must last.
const std::string& Application::DataPath() { return State().info.DataPath; }
const std::string& Application::PersistentDataPath() { return State().info.PersistentDataPath; }
const std::string& Application::Version() { return State().info.Version; }
const std::string& Application::Identifier() { return State().info.Identifier; }
RuntimePlatform Application::Platform() { return State().info.Platform; }
bool Application::IsEditor() { return State().info.IsEditor; }
bool Application::IsDevelopmentBuild() { return State().info.IsDevelopmentBuild; }
bool Application::IsBatchMode() { return State().info.IsBatchMode; }

// Objects are destroyed before the routines, scenes, queue and clock are reset, so their teardown
// still finds those in place. Create runs last because the assignment above it clears the app's
// facts.
void Application::ResetForTests(ApplicationInfo info) {
    State().inFrame = false;
    SceneRuntime::DestroyAll();
    RoutineScheduler::Reset();
    SceneRuntime::Reset();
    SceneManager::Reset();
    StageQueue::Reset();
    Time::Reset();
    State() = AppState{};
    Create(std::move(info));
}

}  // namespace Engine
