// The real-time clock as the tests hold it: it stands still between frames,
// moves with each frame's unscaled length, and a frame returns only once
// what fell due on it has been served by the thread that sleeps for it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "Engine/App/Application.h"
#include "Engine/Loop/RealTime.h"
#include "Engine/Loop/Time.h"

namespace {

using namespace std::chrono_literals;
using Engine::RealTime;

// A thread of its own that runs `work` once at a moment of the clock, as an
// outside SDK's answer or an interval timer would.
class Alarm {
public:
    Alarm(RealTime::TimePoint at, std::function<void()> work) : _at(at), _work(std::move(work)) {
        _thread = std::thread([this] { Run(); });
    }
    ~Alarm() {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _wake.notify_all();
        _thread.join();
    }

private:
    void Run() {
        std::unique_lock lock(_mutex);
        while (!_stopping && !_done) {
            if (RealTime::Now() < _at) {
                _sleeper.SleepUntil(lock, _at);
                continue;
            }
            _running = true;
            lock.unlock();
            _work();
            lock.lock();
            _running = false;
            _done = true;
            _wake.notify_all();
        }
    }

    const RealTime::TimePoint _at;
    const std::function<void()> _work;
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _stopping = false, _running = false, _done = false;
    RealTime::Sleeper _sleeper{_mutex, _wake,
                               [this] { return !_stopping && !_done && (_running || _at <= RealTime::Now()); }};
    std::thread _thread;
};

class RealTimeTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Application::ResetForTests(); }
    void TearDown() override {
        Engine::Time::SetTimeScale(1.0f);
        Engine::Application::ResetForTests();
    }
};

TEST_F(RealTimeTest, StandsStillBetweenFramesAndMovesByEachFramesUnscaledLength) {
    ASSERT_TRUE(RealTime::Held()) << "the test programs hold it before any test runs";
    const RealTime::TimePoint start = RealTime::Now();
    const double startup = Engine::Time::RealtimeSinceStartup();
    std::this_thread::yield();
    EXPECT_EQ(RealTime::Now(), start);

    Engine::Time::SetTimeScale(0.0f);  // a paused game's real time still runs
    Engine::Application::StepFrame(0.5f);
    EXPECT_EQ(RealTime::Now() - start, 500ms);
    EXPECT_DOUBLE_EQ(Engine::Time::RealtimeSinceStartup() - startup, 0.5);
    Engine::Application::StepFrame(0.0f);
    EXPECT_EQ(RealTime::Now() - start, 500ms);
}

TEST_F(RealTimeTest, TheFrameThatReachesAMomentReturnsOnceItsWorkRan) {
    std::atomic<bool> ran{false};
    std::thread::id ranOn;
    Alarm alarm(RealTime::Now() + 100ms, [&] {
        ranOn = std::this_thread::get_id();
        ran = true;
    });
    Engine::Application::StepFrame(0.05f);
    EXPECT_FALSE(ran);
    Engine::Application::StepFrame(0.05f);
    EXPECT_TRUE(ran) << "served before the frame went on";
    EXPECT_NE(ranOn, std::this_thread::get_id());
}

TEST_F(RealTimeTest, AwaitDueServesWhatIsDueWithoutMovingTheClock) {
    const RealTime::TimePoint now = RealTime::Now();
    std::atomic<bool> ran{false};
    Alarm alarm(now, [&] { ran = true; });
    RealTime::AwaitDue();
    EXPECT_TRUE(ran);
    EXPECT_EQ(RealTime::Now(), now);
}

}  // namespace
