#pragma once
// Work posted to run on the main thread at a frame stage. Engine tasks and
// routines resume through it, and other threads hand results to the main
// thread through it.
//
// Post may be called from any thread. RunPending is called by the
// application on the main thread at each stage: it runs what was posted for
// that stage before the call began, in posting order; work posted while it
// runs waits for the stage's next pass, so a continuation that posts itself
// again cannot spin forever inside one frame. A work item that throws is
// logged to the console and the rest still run.
#include <functional>
#include <thread>

#include "Engine/Loop/FrameStage.h"

namespace Engine {

class StageQueue {
public:
    static void Post(FrameStage stage, std::function<void()> work);
    static void RunPending(FrameStage stage);
    // Entries waiting for a stage (for tests and diagnostics).
    static size_t PendingCount(FrameStage stage);

    // The main thread is the thread that first set it (the application does so
    // when it is created); tests may set it again.
    static void SetMainThread(std::thread::id id = std::this_thread::get_id());
    static std::thread::id MainThreadId();
    static bool IsMainThread();

    // Drops everything queued. Tests only.
    static void Reset();
};

}  // namespace Engine
