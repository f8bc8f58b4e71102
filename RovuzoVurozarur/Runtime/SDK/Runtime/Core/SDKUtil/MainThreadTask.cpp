/*
 * Collects work from any thread in one locked queue and runs it in batches when TaskUpdate is
 * called. The enqueue functions first try to hook TaskUpdate into the engine through
 * EnsureRegistered, then post an entry; a plain action enqueued on the main thread runs at once
 * instead. EnqueueAsync wraps its action so that the outcome reaches a task.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/MainThreadTask.h"

#include <exception>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Core/InvokeLogged.h"
#include "Engine/Tasks/CompletionSource.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/MainThreadTaskHook.h"

namespace DadodeZOZ::Core::SDKUtil::MainThreadTask {
namespace {

constexpr std::string_view kLoadTimeSource = "MainThreadTask.Run";
constexpr std::string_view kEnqueueActionSource = "MainThreadTask.Enqueue(action)";
constexpr std::string_view kEnqueueRoutineSource = "MainThreadTask.Enqueue(routine)";

using Entry = std::function<void()>;

struct Queue {
    std::mutex lock;
    std::vector<Entry> entries;
    // The last drained batch, emptied: swapped in at the next drain so that
    // producers append into storage that has already grown.
    std::vector<Entry> spare;  // main thread only
};

Queue& ExecutionQueue() {
    static Queue* queue = new Queue();  // producers may still post during exit
    return *queue;
}

std::mutex g_registerLock;
bool g_registered = false;

void Post(Entry entry) {
    Queue& queue = ExecutionQueue();
    std::lock_guard lock(queue.lock);
    queue.entries.push_back(std::move(entry));
}

}  // namespace

// Off the main thread, only the load-time and game-entry sources may register; other calls return,
// and their entries wait in the queue. The flag is set under the lock, so one caller alone goes on
// to hook the drain.
void EnsureRegistered(std::string_view source) {
    if (source != kLoadTimeSource && source != GameEntrySource && !SDK::IsMainThread()) return;
    {
        std::lock_guard lock(g_registerLock);
        if (g_registered) return;
        g_registered = true;
    }
    Detail::HookDrain(&TaskUpdate);
}

void Run() { EnsureRegistered(kLoadTimeSource); }

void Enqueue(std::function<void()> action, bool force) {
    EnsureRegistered(kEnqueueActionSource);
    if (!force && SDK::IsMainThread()) {
        // Runs ahead of entries already queued, and an exception reaches the caller instead of the
        // log.
        action();
        return;
    }
    Post(std::move(action));
}

void Enqueue(Engine::Routine routine) {
    EnsureRegistered(kEnqueueRoutineSource);
    // `mutable` lets the entry move the routine out when it runs, so an entry can start its
    // routine only once.
    Post([routine = std::move(routine)]() mutable { Detail::StartRoutine(std::move(routine)); });
}

// Forced into the queue even on the main thread, so the action never runs inside this call. Its
// exception goes to the task, not to the drain's log.
Engine::Task<bool> EnqueueAsync(std::function<void()> action) {
    Engine::CompletionSource<bool> completion;
    Enqueue(
        [completion, action = std::move(action)]() mutable {
            try {
                action();
            } catch (...) {
                completion.SetException(std::current_exception());
                return;
            }
            completion.SetResult(true);
        },
        true);
    return completion.Task();
}

void TaskUpdate() {
    Queue& queue = ExecutionQueue();
    std::vector<Entry> batch = std::move(queue.spare);
    batch.clear();
    {
        std::lock_guard lock(queue.lock);
        // Takes the whole batch under the lock and runs it after release, so an entry may enqueue
        // again without deadlock; what it posts waits for the next drain.
        batch.swap(queue.entries);
    }
    for (Entry& entry : batch)
        Engine::InvokeLogged(entry, [](const std::exception* e) {
            if (e)
                RovuzoVurozarur::Log::Error(e->what());
            else
                RovuzoVurozarur::Log::Error("unknown exception");
        });
    batch.clear();
    queue.spare = std::move(batch);
}

std::size_t PendingCount() {
    Queue& queue = ExecutionQueue();
    std::lock_guard lock(queue.lock);
    return queue.entries.size();
}

void ResetForTests() {
    // Declared outside the locked scopes so that the dropped entries, and whatever they captured,
    // are destroyed after both locks are released.
    std::vector<Entry> dropped;
    {
        Queue& queue = ExecutionQueue();
        std::lock_guard lock(queue.lock);
        dropped.swap(queue.entries);
    }
    std::lock_guard lock(g_registerLock);
    g_registered = false;
}

}  // namespace DadodeZOZ::Core::SDKUtil::MainThreadTask
