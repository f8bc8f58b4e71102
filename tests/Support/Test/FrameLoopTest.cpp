// The frame loop the tests wait with: it names what a failed wait waited
// for, makes up a span of frame time, and holds the clock while a request is
// on the wire unless told otherwise.
#include <gtest/gtest.h>

#include "Engine/Loop/Time.h"
#include "Engine/Net/WebRequest.h"
#include "tests/Support/FrameLoop.h"
#include "tests/Support/LocalHttpServer.h"

namespace {

// The tests compare frame counts and times with absolute values, so the application is reset
// before and after each one.
class FrameLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Application::ResetForTests();
        // The handler blocks until Release is called, so a test decides how long its request stays
        // on the wire.
        server.Http.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            server.WaitForRelease();
            res.set_content("finally", "text/plain");
        });
        server.Start();
    }
    void TearDown() override {
        server.Stop();
        Engine::Application::ResetForTests();
    }

    TestSupport::LocalHttpServer server;
    TestSupport::FrameLoop frames;
};

TEST_F(FrameLoopTest, AWaitThatRunsOutOfFramesNamesWhatItWaitedFor) {
    // Ten frames of 1/60 s make the 0.166667 s named in the message.
    const ::testing::AssertionResult result = frames.Until(
        "the answer", [] { return false; }, 10);
    EXPECT_FALSE(result);
    EXPECT_STREQ(result.message(), "still waiting for the answer after 10 frames (0.166667 s)");
    EXPECT_EQ(Engine::Time::FrameCount(), 10);
}

TEST_F(FrameLoopTest, ASpanIsMadeOfWholeFramesOfItsLength) {
    // 0.5 s at 60 frames a second makes 30 frames.
    frames.For(0.5);
    EXPECT_EQ(Engine::Time::FrameCount(), 30);
    EXPECT_NEAR(Engine::Time::time(), 0.5f, 1e-4f);
}

TEST_F(FrameLoopTest, WhileARequestIsOnTheWireFramesAreOfNoTimeAndDoNotCount) {
    Engine::WebRequest request(server.Url("/slow"));
    auto operation = request.Send();
    int frameCount = 0;
    // The limit is one frame, yet the condition has to be asked 101 times. The wait succeeds
    // because frames stepped during the transfer are not charged to the limit.
    ASSERT_TRUE(frames.Until(
        "a hundred frames", [&] { return ++frameCount > 100; }, 1));
    EXPECT_EQ(Engine::Time::time(), 0.0f);

    frames.ClockRunsDuringTransfers();
    frames.Frame();
    EXPECT_GT(Engine::Time::time(), 0.0f);
    frames.ClockRunsDuringTransfers(false);

    // The handler has to be let go before the wait below, or the answer would never arrive.
    server.Release();
    ASSERT_TRUE(frames.Until("the answer", [&] { return operation->IsDone(); }));
    EXPECT_EQ(request.Text(), "finally");
    ASSERT_TRUE(frames.Settle());
    EXPECT_EQ(Engine::WebRequest::InFlightCount(), 0);
}

}  // namespace
