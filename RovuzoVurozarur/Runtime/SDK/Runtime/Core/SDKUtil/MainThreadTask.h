#pragma once
// SDKUtil::MainThreadTask: the one hand-over point from any thread to the
// main thread.
//
// Any thread queues actions or routines into one first-in-first-out queue;
// the main thread drains it once per frame through a per-frame listener of
// the update driver (TaskUpdate). The listener is hooked in once, by Run at
// application start, by the game entry, or by the first Enqueue made on the
// main thread once the SDK registry exists (SDK::MainThreadId); the update
// driver belongs to the main thread, so other callers never hook it in.
//
//   MainThreadTask::Enqueue([=] { callback(result); });        // later, on the main thread
//   MainThreadTask::Enqueue([=] { Apply(data); }, false);      // now if already on it
//   co_await MainThreadTask::EnqueueAsync([] { ... });         // completes after it ran
//
// A drain runs what was queued before it began, in queue order; work queued
// while it runs, also by its own entries, waits for the next drain, so an
// entry that queues itself again cannot keep the drain going for ever. The
// entries run outside the queue's lock: producers never wait for an entry.
// An entry's exception is logged with its message alone and the drain goes
// on with the next one.
#include <cstddef>
#include <functional>
#include <string_view>

#include "Engine/Scene/Routine.h"
#include "Engine/Tasks/Task.h"

namespace DadodeZOZ::Core::SDKUtil::MainThreadTask {

// The source the game-entry component names when its scene object starts.
inline constexpr std::string_view GameEntrySource = "GameEntry.Start";

// force true: always queued, even on the main thread. force false: run at
// once, on the caller's stack, when the caller is the main thread (known only
// once the registry exists); queued otherwise. Any thread.
void Enqueue(std::function<void()> action, bool force = true);
// Queues the start of a routine on the update driver (its first step runs in
// the drain). Any thread.
void Enqueue(Engine::Routine routine);
// Always queued; the task succeeds with true after the action ran, or faults
// with the action's exception (which is then not logged). Any thread.
Engine::Task<bool> EnqueueAsync(std::function<void()> action);

// Hooks the drain into the per-frame listeners, once per process. Sources
// other than the load-time one and GameEntrySource hook it only from the
// main thread.
void EnsureRegistered(std::string_view source = "Unknown");
// The load-time hook: called once by the platform at application start,
// after the first scene has loaded.
void Run();

// The drain; once per frame on the main thread.
void TaskUpdate();

// Entries waiting for a drain.
std::size_t PendingCount();
// Drops queued entries and forgets the registration. Tests only.
void ResetForTests();

}  // namespace DadodeZOZ::Core::SDKUtil::MainThreadTask
