/*
 * Keeps one list of callbacks per frame stage, filled from any thread and emptied by the thread
 * that runs the stage. Post appends to a stage's pending list under the mutex; RunPending swaps
 * that list with the stage's running list and calls the entries. The state is created on first use
 * and also holds the main thread's id, an atomic read without the mutex.
 */
#include "Engine/Loop/StageQueue.h"

#include <array>
#include <atomic>
#include <exception>
#include <mutex>
#include <vector>

#include "Engine/Console/Console.h"
#include "Engine/Core/InvokeLogged.h"

namespace Engine {
namespace {

struct Queues {
    std::mutex mutex;
    std::array<std::vector<std::function<void()>>, FrameStageCount> pending;
    // Reused by RunPending so a steady frame does not allocate.
    std::array<std::vector<std::function<void()>>, FrameStageCount> running;
    std::atomic<std::thread::id> mainThread{std::this_thread::get_id()};
};

Queues& State() {
    static Queues* queues = new Queues();  // leaked: posts may arrive during exit
    return *queues;
}

}  // namespace

void StageQueue::Post(FrameStage stage, std::function<void()> work) {
    Queues& q = State();
    std::lock_guard lock(q.mutex);
    q.pending[static_cast<int>(stage)].push_back(std::move(work));
}

void StageQueue::RunPending(FrameStage stage) {
    Queues& q = State();
    // This list is used outside the mutex, so only one thread at a time may run a stage.
    auto& running = q.running[static_cast<int>(stage)];
    {
        std::lock_guard lock(q.mutex);
        running.swap(q.pending[static_cast<int>(stage)]);
    }
    // Run outside the lock: work may post again, from here or from other threads.
    for (auto& work : running)
        InvokeLogged(
            work, [](const std::exception* e) { Console::Error(UnhandledExceptionText("a queued continuation", e)); });
    // The next swap hands this vector to Post, so it must be empty or finished work would run
    // again.
    running.clear();
}

size_t StageQueue::PendingCount(FrameStage stage) {
    Queues& q = State();
    std::lock_guard lock(q.mutex);
    return q.pending[static_cast<int>(stage)].size();
}

void StageQueue::SetMainThread(std::thread::id id) { State().mainThread = id; }
std::thread::id StageQueue::MainThreadId() { return State().mainThread; }
bool StageQueue::IsMainThread() { return State().mainThread.load() == std::this_thread::get_id(); }

void StageQueue::Reset() {
    Queues& q = State();
    std::lock_guard lock(q.mutex);
    for (auto& p : q.pending) p.clear();
}

}  // namespace Engine
