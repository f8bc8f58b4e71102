/*
 * Checks how a scripted install referrer answer travels from a Java bridge call to the message
 * sink: after how many frames, on which thread and in which frame stage. A test sets a device
 * profile or keeps the default, makes the query, steps frames and then reads what the sink
 * recorded. The profile, the list of queries and the sink are static state, so the fixture resets
 * them around each test.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Android/AndroidDevice.h"
#include "Engine/Android/JavaClass.h"
#include "Engine/Android/NativeMessages.h"
#include "Engine/Console/Console.h"
#include "TaskFrameFixture.h"

namespace {

using Engine::Android::AndroidDevice;
using Engine::Android::AnswerThread;
using Engine::Android::DeviceProfile;
using Engine::Android::JavaClass;
using Engine::Android::NativeMessages;

struct Message {
    std::string objectName, method, text;
    std::thread::id thread;
    // Empty for a message from a worker thread or one sent while no frame is running.
    std::optional<Engine::FrameStage> stage;
};

// Frames are driven as the application drives them; the sink stands in for
// the scene layer and notes where each message arrived.
class AndroidInstallReferrerTest : public TaskFrameTest {
protected:
    void SetUp() override {
        TaskFrameTest::SetUp();
        AndroidDevice::Reset();
        // The sink captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed; a later message would otherwise write to a dead vector.
        NativeMessages::SetSink(
            [this](const std::string& objectName, const std::string& method, const std::string& text) {
                // The frame's stage is the main thread's to read.
                auto stage = Engine::StageQueue::IsMainThread() ? RunningStage() : std::nullopt;
                messages.push_back({objectName, method, text, std::this_thread::get_id(), stage});
            });
    }
    void TearDown() override {
        AndroidDevice::Reset();
        NativeMessages::Reset();
        TaskFrameTest::TearDown();
    }

    // Builds a fresh profile, so fields other than the referrer keep their defaults. A referrer of
    // nullopt stands for a bridge that never answers.
    static void Answer(std::optional<std::string> referrer, int delayFrames, AnswerThread thread) {
        DeviceProfile profile;
        profile.InstallReferrer = {std::move(referrer), delayFrames, thread};
        AndroidDevice::SetProfile(profile);
    }
    static void Query() {
        JavaClass("com.olvarin.InstallReferrerBridge")
            .CallStatic("queryInstallReferrer", "[InstallReferrerCallbacks]", "OnInstallReferrerFetched");
    }

    // Written by the sink; worker answers are read after JoinAnswerThreads.
    std::vector<Message> messages;
};

TEST_F(AndroidInstallReferrerTest, DelayedAnswerArrivesOnTheMainThreadAtUpdate) {
    Answer("utm_source=google-play&utm_medium=organic", 2, AnswerThread::Main);
    Query();
    StepFrame();
    // With a delay of 2 the first frame passes without a message and the second one brings it.
    EXPECT_TRUE(messages.empty());
    StepFrame();

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].objectName, "[InstallReferrerCallbacks]");
    EXPECT_EQ(messages[0].method, "OnInstallReferrerFetched");
    EXPECT_EQ(messages[0].text, "utm_source=google-play&utm_medium=organic");
    EXPECT_EQ(messages[0].thread, Engine::StageQueue::MainThreadId());
    EXPECT_EQ(messages[0].stage, Engine::FrameStage::Update);
    ASSERT_EQ(AndroidDevice::ReferrerQueries().size(), 1u);
    EXPECT_EQ(AndroidDevice::ReferrerQueries()[0].ObjectName, "[InstallReferrerCallbacks]");
    EXPECT_EQ(AndroidDevice::ReferrerQueries()[0].MethodName, "OnInstallReferrerFetched");
}

TEST_F(AndroidInstallReferrerTest, AnswerCanArriveOnAWorkerThread) {
    Answer("utm_source=ads", 1, AnswerThread::Worker);
    Query();
    StepFrame();
    AndroidDevice::JoinAnswerThreads();

    // The join orders the worker's write before this read, so the vector needs no lock.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "utm_source=ads");
    EXPECT_NE(messages[0].thread, Engine::StageQueue::MainThreadId());
}

TEST_F(AndroidInstallReferrerTest, AnswerWithoutDelayArrivesInsideTheQuery) {
    Answer("utm_source=now", 0, AnswerThread::Main);
    Query();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "utm_source=now");
    // No frame has been stepped yet, so the message comes during the call itself and has no stage.
    EXPECT_FALSE(messages[0].stage.has_value());
}

TEST_F(AndroidInstallReferrerTest, BridgeThatNeverAnswersSendsNothing) {
    Answer(std::nullopt, 1, AnswerThread::Main);
    Query();
    StepFrames(5);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(AndroidDevice::ReferrerQueries().size(), 1u);
}

TEST_F(AndroidInstallReferrerTest, ResetDropsAnswersNotYetSent) {
    Query();  // the default answers a frame later
    // Without this the pending answer would arrive in the first of the three frames below.
    AndroidDevice::Reset();
    StepFrames(3);
    EXPECT_TRUE(messages.empty());
}

TEST_F(AndroidInstallReferrerTest, MessageWithoutAReceiverIsDroppedWithAWarning) {
    // Removes the sink that SetUp installed, so the default profile's answer finds no receiver a
    // frame later.
    NativeMessages::Reset();
    Engine::Console::Capture capture;
    Query();
    StepFrame();
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(capture.Contains("[InstallReferrerCallbacks].OnInstallReferrerFetched", Engine::LogType::Warning));
}

}  // namespace
