#pragma once
// The thread a stand-in answers from. Deliver runs an answer once its delay
// has passed on the engine's RealTime clock (which tests hold and move with
// their frames): on the SDK's own worker thread, or posted to the engine's
// main thread (StageQueue, FrameStage::Update), as the real SDK of that kind
// calls back. A main-thread answer therefore never runs inside the call that
// asked for it: at the earliest it runs at the next Update pass. Answers due
// at the same moment run in the order they were asked for. An exception
// escaping an answer is logged to the console and the next answer still runs.
//
// Threading: Deliver may be called from any thread, answers included. The
// worker starts with the first answer that needs it. Drop and the destructor
// forget every answer not yet run; a main-thread answer already posted then
// does nothing when its turn comes. Destroy the dispatcher on the main thread
// (or with no frame running), never from one of its own answers.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "Engine/Loop/RealTime.h"
#include "Vendors/Common/Outcome.h"

namespace Vendors {

class Dispatcher {
public:
    // `name` says whose answers these are in the console line of an escaped exception.
    explicit Dispatcher(std::string name);
    ~Dispatcher();
    Dispatcher(const Dispatcher&) = delete;
    Dispatcher& operator=(const Dispatcher&) = delete;

    void Deliver(std::chrono::milliseconds delay, Delivery where, std::function<void()> answer);

    // Forgets every answer not yet run (a reset, or a process that goes away).
    void Drop();
    // Answers waiting for their time, or running on the worker (tests).
    size_t Waiting() const;
    // The worker's thread id once it has started (tests).
    std::thread::id WorkerId() const;

private:
    struct Entry {
        Delivery where;
        std::function<void()> answer;
    };

    void Run();
    void Execute(Entry entry);
    bool Due() const;  // under _mutex

    const std::string _name;
    mutable std::mutex _mutex;
    std::condition_variable _changed;
    std::multimap<Engine::RealTime::TimePoint, Entry> _due;
    size_t _running = 0;
    bool _stopping = false;
    Engine::RealTime::Sleeper _sleeper{_mutex, _changed, [this] { return Due(); }};
    std::thread _worker;
    std::atomic<std::thread::id> _workerId{};
    // Main-thread answers already posted check this before they run.
    std::shared_ptr<std::atomic<bool>> _live = std::make_shared<std::atomic<bool>>(true);
};

}  // namespace Vendors
