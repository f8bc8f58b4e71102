/*
 * Runs answers at their due time on one worker thread, or hands them to the stage queue for the
 * main thread. Deliver files an entry in _due, Run takes the earliest once its time has come, and
 * Execute calls or posts it. _mutex guards the queue and counters but is released while an answer
 * runs, so answers can call Deliver.
 */
#include "Vendors/Common/Dispatcher.h"

#include <exception>

#include "Engine/Console/Console.h"
#include "Engine/Core/InvokeLogged.h"
#include "Engine/Loop/StageQueue.h"

namespace Vendors {

Dispatcher::Dispatcher(std::string name) : _name(std::move(name)) {}

Dispatcher::~Dispatcher() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        _due.clear();
        // Main-thread answers already posted hold this flag and check it before running, so they
        // do nothing after destruction.
        _live->store(false);
    }
    _changed.notify_all();
    // The lock must be free by now, as the worker needs it to see _stopping and leave its loop.
    if (_worker.joinable()) _worker.join();
}

void Dispatcher::Deliver(std::chrono::milliseconds delay, Delivery where, std::function<void()> answer) {
    if (delay <= std::chrono::milliseconds(0) && where == Delivery::MainThread) {
        Execute(Entry{where, std::move(answer)});  // straight to the stage queue
        return;
    }
    {
        std::lock_guard lock(_mutex);
        if (_stopping) return;
        _due.emplace(Engine::RealTime::Now() + delay, Entry{where, std::move(answer)});
        // The worker starts with the first queued entry, so a dispatcher that is never used has no
        // thread.
        if (!_worker.joinable()) _worker = std::thread([this] { Run(); });
    }
    _changed.notify_all();
}

void Dispatcher::Drop() {
    {
        std::lock_guard lock(_mutex);
        _due.clear();
        _live->store(false);
        // The old flag stays false for answers already posted, while later ones get a fresh flag
        // and run normally. An answer running on the worker is not waited for.
        _live = std::make_shared<std::atomic<bool>>(true);
    }
    _changed.notify_all();
}

size_t Dispatcher::Waiting() const {
    std::lock_guard lock(_mutex);
    // Includes an answer being run, which has already left _due.
    return _due.size() + _running;
}

std::thread::id Dispatcher::WorkerId() const { return _workerId.load(); }

void Dispatcher::Run() {
    _workerId = std::this_thread::get_id();
    std::unique_lock lock(_mutex);
    while (!_stopping) {
        if (_due.empty()) {
            _sleeper.Sleep(lock);
            // Each wake-up checks everything again, since a stop, a reset or an earlier entry may
            // have caused it.
            continue;
        }
        const auto first = _due.begin();
        if (first->first > Engine::RealTime::Now()) {
            // A copy: while the lock is released a reset may erase the entry
            // whose time the wait still reads.
            const Engine::RealTime::TimePoint until = first->first;
            _sleeper.SleepUntil(lock, until);
            continue;
        }
        Entry entry = std::move(first->second);
        _due.erase(first);
        ++_running;
        lock.unlock();
        Execute(std::move(entry));
        lock.lock();
        --_running;
        _changed.notify_all();  // a frame may be waiting for this answer
    }
}

bool Dispatcher::Due() const {
    // Takes no lock, so the caller must hold _mutex.
    return !_stopping && (_running > 0 || (!_due.empty() && _due.begin()->first <= Engine::RealTime::Now()));
}

void Dispatcher::Execute(Entry entry) {
    auto log = [name = _name](const std::exception* e) {
        Engine::Console::Error(Engine::UnhandledExceptionText("a " + name + " callback", e));
    };
    if (entry.where == Delivery::SdkThread) {
        Engine::InvokeLogged(entry.answer, log);
        return;
    }
    std::shared_ptr<std::atomic<bool>> live;
    {
        std::lock_guard lock(_mutex);  // Execute runs without it held
        live = _live;
    }
    // The posted function holds copies and no pointer to this object, so it may outlive the
    // dispatcher.
    Engine::StageQueue::Post(Engine::FrameStage::Update,
                             [live = std::move(live), answer = std::move(entry.answer), log]() mutable {
                                 if (live->load()) Engine::InvokeLogged(answer, log);
                             });
}

}  // namespace Vendors
