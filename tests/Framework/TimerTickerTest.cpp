#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "Engine/Console/Console.h"
#include "Engine/Core/Exception.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/Module/TimerModule/SystemTicker.h"
#include "RovuzoVurozarur/Runtime/Module/TimerModule/TimerModule.h"
#include "tests/Support/FrameLoop.h"
#include "tests/Support/ThreadSleeps.h"

using namespace RovuzoVurozarur;
using namespace std::chrono_literals;

namespace {

// Counts handler calls begun and finished, and lets the test step frames
// (the ticker's clock) until the n-th.
struct TickLog {
    std::mutex mutex;
    int begun = 0;
    int finished = 0;
    std::thread::id thread;
    SystemTicker* sender = nullptr;

    void Begin(SystemTicker& ticker) {
        std::lock_guard lock(mutex);
        ++begun;
        thread = std::this_thread::get_id();
        sender = &ticker;
    }
    void End() {
        std::lock_guard lock(mutex);
        ++finished;
    }
    ::testing::AssertionResult WaitBegun(int count) {
        return TestSupport::FrameLoop().Until("tick " + std::to_string(count), [&] {
            std::lock_guard lock(mutex);
            return begun >= count;
        });
    }
    bool Begun() {
        std::lock_guard lock(mutex);
        return begun > 0;
    }
    bool Settled() {
        std::lock_guard lock(mutex);
        return begun == finished;
    }
};

TEST(TimerModuleRegistry, ServedUnderItsInterfaceAndDrivenByTheModuleSystem) {
    auto* timers = ModuleSystem::GetModule<ITimerModule>();
    ASSERT_NE(dynamic_cast<TimerModule*>(timers), nullptr);
    EXPECT_EQ(ModuleSystem::GetModule<ITimerModule>(), timers);
    int calls = 0;
    const int id = timers->AddTimer([&](const auto&) { ++calls; }, 0.5f, true, false);
    ModuleSystem::Update(0.5f, 0.5f);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(timers->IsRunning(id));
    ModuleSystem::Shutdown();
}

// The module's ticker fires on a worker thread; after shut-down no callback runs or is still running.
TEST(TimerModuleRegistry, SystemTickerCallsBackOffTheMainThreadUntilShutDown) {
    auto* timers = dynamic_cast<TimerModule*>(ModuleSystem::GetModule<ITimerModule>());
    ASSERT_NE(timers, nullptr);
    TickLog log;
    std::shared_ptr<SystemTicker> ticker = timers->AddSystemTimer([&](SystemTicker& sender, const ElapsedEventArgs&) {
        log.Begin(sender);
        log.End();
    });
    EXPECT_EQ(ticker->Interval(), 1000ms);
    ASSERT_TRUE(log.WaitBegun(1));
    ModuleSystem::Shutdown();
    EXPECT_FALSE(ticker->Enabled());
    EXPECT_TRUE(log.Settled());
    EXPECT_NE(log.thread, std::this_thread::get_id());
    EXPECT_EQ(log.sender, ticker.get());
}

// The call in progress lasts until the stop has begun and then until the
// stopping thread either sleeps in the stop (it waits for the call) or
// returned from it (it did not).
TEST(SystemTicker, AStopFromAnotherThreadWaitsForTheCallInProgress) {
    TickLog log;
    std::atomic<pid_t> stopperId{0};
    std::atomic<bool> stopReturned{false}, settled{false};
    SystemTicker ticker(1ms, [&](SystemTicker& sender, const ElapsedEventArgs&) {
        log.Begin(sender);
        while (sender.Enabled()) std::this_thread::yield();
        while (!stopReturned && !TestSupport::ThreadSleeps(stopperId)) std::this_thread::yield();
        log.End();
    });
    std::thread stopper([&] {
        stopperId = ::gettid();
        while (!log.Begun()) std::this_thread::yield();
        ticker.Stop();
        settled = log.Settled();
        stopReturned = true;
    });
    ASSERT_TRUE(log.WaitBegun(1));  // the frame that reaches the tick returns once the stop let it end
    stopper.join();
    EXPECT_TRUE(settled) << "the stop returned while the call still ran";
}

TEST(SystemTicker, StopFromInsideTheHandlerEndsTheTicking) {
    TickLog log;
    SystemTicker ticker(1ms, [&](SystemTicker& sender, const ElapsedEventArgs&) {
        log.Begin(sender);
        sender.Stop();
        log.End();
    });
    ASSERT_TRUE(log.WaitBegun(1));
    ticker.Stop();  // joins the worker, which ended after that first call
    EXPECT_EQ(log.begun, 1);
    EXPECT_FALSE(ticker.Enabled());
}

TEST(SystemTicker, AFailingHandlerIsLoggedAndTickingGoesOn) {
    Engine::Console::SetEcho(false);
    Engine::Console::Capture capture;
    TickLog log;
    SystemTicker ticker(1ms, [&](SystemTicker& sender, const ElapsedEventArgs&) {
        log.Begin(sender);
        log.End();
        throw std::runtime_error("tick failed");
    });
    EXPECT_TRUE(log.WaitBegun(2));
    ticker.Stop();
    Engine::Console::SetEcho(true);
    EXPECT_TRUE(
        capture.Contains("System ticker callback failed: std.runtime_error: tick failed", Engine::LogType::Error));
}

TEST(SystemTicker, RefusesANonPositiveInterval) {
    EXPECT_THROW(SystemTicker(0ms, nullptr), Engine::ArgumentOutOfRangeException);
}

}  // namespace
