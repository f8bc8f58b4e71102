#include "Engine/Loop/RealTime.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace Engine {
namespace {

std::atomic<bool> held{false};
std::atomic<RealTime::Clock::rep> heldReading{0};  // ticks of Clock since its epoch

struct Sleepers {
    // Held while a frame wakes and waits for them, so none goes meanwhile.
    std::mutex mutex;
    std::vector<RealTime::Sleeper*> all;
};

Sleepers& Registry() {
    static Sleepers& sleepers = *new Sleepers();  // leaked on purpose: ProcessState.h
    return sleepers;
}

}  // namespace

RealTime::TimePoint RealTime::Now() {
    if (held.load(std::memory_order_acquire)) return TimePoint(Clock::duration(heldReading.load()));
    return Clock::now();
}

RealTime::Sleeper::Sleeper(std::mutex& mutex, std::condition_variable& wake, std::function<bool()> due)
    : _mutex(mutex), _wake(wake), _due(std::move(due)) {
    Sleepers& sleepers = Registry();
    std::lock_guard lock(sleepers.mutex);
    sleepers.all.push_back(this);
}

RealTime::Sleeper::~Sleeper() {
    Sleepers& sleepers = Registry();
    std::lock_guard lock(sleepers.mutex);
    std::erase(sleepers.all, this);
}

void RealTime::Sleeper::SleepUntil(std::unique_lock<std::mutex>& lock, TimePoint until) {
    if (held.load(std::memory_order_acquire))
        _wake.wait(lock);  // the frame that moves the clock wakes it
    else
        _wake.wait_until(lock, until);
}

void RealTime::Sleeper::Sleep(std::unique_lock<std::mutex>& lock) { _wake.wait(lock); }

bool RealTime::Sleeper::AwaitServed() {
    std::unique_lock lock(_mutex);
    if (!_due()) return false;
    _wake.notify_all();
    _wake.wait(lock, [&] { return !_due(); });
    return true;
}

void RealTime::Hold() {
    heldReading = Clock::now().time_since_epoch().count();
    held.store(true, std::memory_order_release);
}

bool RealTime::Held() { return held.load(std::memory_order_acquire); }

void RealTime::Advance(Clock::duration span) {
    if (!Held() || span <= Clock::duration::zero()) return;
    heldReading += span.count();
    AwaitDue();
}

void RealTime::AwaitDue() {
    Sleepers& sleepers = Registry();
    std::lock_guard lock(sleepers.mutex);
    // Serving one sleeper's moment may give another one a moment due now.
    for (bool waited = true; waited;) {
        waited = false;
        for (Sleeper* sleeper : sleepers.all) waited |= sleeper->AwaitServed();
    }
}

}  // namespace Engine
