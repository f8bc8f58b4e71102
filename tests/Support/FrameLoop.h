#pragma once
// The frame loop every test waits with. A wait runs frames on the one clock
// the tests advance (Engine::Application::StepFrame, which moves the game
// clock and the held RealTime clock together) and is bounded by a number of
// frames, never by the wall clock; a wait that fails names what it waited
// for.
//
//   TestSupport::FrameLoop frames;  // frames of 1/60 s
//   ASSERT_TRUE(frames.Until("the store's answer", [&] { return answered; }));
//   frames.For(2.0);                // two seconds of frames
//   ASSERT_TRUE(frames.Settle());   // what was due has happened
//
// While a web request is in flight a frame is of no time, and does not count
// against the limit: a real server on loopback answers in real time, which a
// loaded machine stretches, and no time-out, back-off or interval on the
// frames' clock may run out meanwhile. A test that holds a request at its
// server on purpose and needs time to pass meanwhile turns this off
// (ClockRunsDuringTransfers). Each frame yields the processor once, so the
// network thread, the outside SDKs' workers and a local server get to run.
//
// Main thread only.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include "Engine/App/Application.h"
#include "Engine/Loop/RealTime.h"
#include "Engine/Net/WebRequest.h"

namespace TestSupport {

class FrameLoop {
public:
    // Runs one frame of the given length.
    using Step = std::function<void(float seconds)>;

    static constexpr int DefaultFrameLimit = 1'000'000;

    // Frames of `frameSeconds`, each run by `step` (a fixture's frame that
    // runs more than the application's stages), StepFrame when none.
    explicit FrameLoop(float frameSeconds = 1.0f / 60, Step step = {})
        : _frameSeconds(frameSeconds), _step(std::move(step)) {}

    // Frames until `done` holds; a failure once `maxFrames` frames passed
    // first.
    [[nodiscard]] ::testing::AssertionResult Until(std::string_view what, const std::function<bool()>& done,
                                                   int maxFrames = DefaultFrameLimit) {
        for (int frames = 0; !done();) {
            if (frames >= maxFrames) {
                std::ostringstream waited;
                waited << "still waiting for " << what << " after " << frames << " frames (" << frames * _frameSeconds
                       << " s)";
                return ::testing::AssertionFailure() << waited.str();
            }
            frames += Frame();
        }
        return ::testing::AssertionSuccess();
    }

    // Frames until `seconds` of frame time have passed.
    void For(double seconds) {
        if (_frameSeconds <= 0) {
            ADD_FAILURE() << "frames of no time never make up " << seconds << " s";
            return;
        }
        for (double passed = 0; passed + _frameSeconds / 2 < seconds;)
            if (Frame()) passed += _frameSeconds;
    }

    // Frames of no time until what is due has happened: every outside SDK
    // answer and interval tick whose moment came has been served, no web
    // request is in flight, a frame has run since, and what the fixture
    // waits for besides (SettledWhen) holds.
    [[nodiscard]] ::testing::AssertionResult Settle(int maxFrames = DefaultFrameLimit) {
        for (int frames = 0; frames < maxFrames; ++frames) {
            Engine::RealTime::AwaitDue();
            if (frames > 0 && Engine::WebRequest::InFlightCount() == 0 && (!_idle || _idle()))
                return ::testing::AssertionSuccess();
            Run(0.0f);
        }
        return ::testing::AssertionFailure() << "still unsettled after " << maxFrames << " frames";
    }

    // One frame: of no time while a web request is in flight, unless the
    // clock runs during transfers. True when it was of its full length (it
    // counts against a limit).
    bool Frame() {
        const bool held = !_clockRunsDuringTransfers && Engine::WebRequest::InFlightCount() > 0;
        Run(held ? 0.0f : _frameSeconds);
        return !held;
    }

    // Frames keep their length while web requests are in flight.
    FrameLoop& ClockRunsDuringTransfers(bool runs = true) {
        _clockRunsDuringTransfers = runs;
        return *this;
    }
    // What a Settle waits for besides (a queue of the fixture's drained).
    FrameLoop& SettledWhen(std::function<bool()> idle) {
        _idle = std::move(idle);
        return *this;
    }
    float FrameSeconds() const { return _frameSeconds; }
    void SetFrameSeconds(float seconds) { _frameSeconds = seconds; }

private:
    void Run(float seconds) {
        if (_step)
            _step(seconds);
        else
            Engine::Application::StepFrame(seconds);
        std::this_thread::yield();
    }

    float _frameSeconds;
    Step _step;
    std::function<bool()> _idle;
    bool _clockRunsDuringTransfers = false;
};

}  // namespace TestSupport
