/*
 * Follows an install referrer from a simulated Android device to the app. The query names a game
 * object and a method for the device to call back, and the answer arrives some frames later on the
 * main or a worker thread. It is then announced as an event with the time of the first report, and
 * written to the player record when the record is next serialised. A referrer or report time that
 * is already stored wins over a new one.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Engine/Android/AndroidDevice.h"
#include "Engine/Android/NativeMessages.h"
#include "Engine/Prefs/Prefs.h"
#include "Engine/Scene/GameObject.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/EventBus.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageCommon.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/InstallReferrer.h"
#include "SaveTestSupport.h"

namespace {

using DadodeZOZ::Tracking::EventInstallReferrerFetched;
using DadodeZOZ::Tracking::InstallReferrer;
using Engine::Android::AndroidDevice;
using Engine::Android::AnswerThread;

class TrackingInstallReferrerTest : public SaveTesting::SaveTest {
protected:
    // The device and the referrer keep their state in statics, so both are reset before and after
    // each test to keep one test's answer out of the next.
    void SetUp() override {
        SaveTest::SetUp();
        AndroidDevice::Reset();
        InstallReferrer::ResetForTests();
    }
    void TearDown() override {
        AndroidDevice::Reset();
        Engine::Android::NativeMessages::Reset();
        InstallReferrer::ResetForTests();
        SaveTest::TearDown();
    }

    // Has to be called before the query it is meant for. It installs a fresh device profile,
    // replacing any earlier settings, and nullopt stands for a device that never answers.
    static void Answer(std::optional<std::string> referrer, int delayFrames = 1,
                       AnswerThread thread = AnswerThread::Main) {
        Engine::Android::DeviceProfile profile;
        profile.InstallReferrer = {std::move(referrer), delayFrames, thread};
        AndroidDevice::SetProfile(profile);
    }
    void Listen() {
        listener = DadodeZOZ::Core::EventBus::Subscribe<EventInstallReferrerFetched>(
            [this](const EventInstallReferrerFetched& e) { events.push_back(e); });
    }
    std::shared_ptr<DadodeZOZ::Save::StorageCommon> Common() {
        return SaveTesting::InstalledStorage()->Get<DadodeZOZ::Save::StorageCommon>();
    }
    // Serialises the record, which runs the storage update tasks.
    void Serialize() { SaveTesting::InstalledStorage()->StoragesToJson(true); }

    DadodeZOZ::Core::EventBus::ListenerPtr listener;
    std::vector<EventInstallReferrerFetched> events;
};

TEST_F(TrackingInstallReferrerTest, AnswerIsStoredOnceAndAnnouncedWithTheFirstReportTime) {
    LaunchFull();
    Listen();
    Answer("utm_source=ads", 1);
    InstallReferrer::QueryInstallReferrer();
    ASSERT_EQ(AndroidDevice::ReferrerQueries().size(), 1u);
    EXPECT_EQ(AndroidDevice::ReferrerQueries()[0].ObjectName, "[InstallReferrerCallbacks]");
    EXPECT_EQ(AndroidDevice::ReferrerQueries()[0].MethodName, "OnInstallReferrerFetched");
    Frames(3);

    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].InstallReferrer, "utm_source=ads");
    // The time is kept in the prefs as text, and the event carries that same text.
    const std::string reported = Engine::Prefs::GetString("INSTALL_REFERRER_REPORTED_KEY");
    EXPECT_EQ(events[0].UnixTimestamp, reported);
    EXPECT_FALSE(reported.empty());
    // The callback object exists only while an answer is awaited.
    EXPECT_FALSE(Engine::GameObject::Find("[InstallReferrerCallbacks]"));

    // The record gets the referrer from an update task that runs on serialising, so checking it
    // before this call would be too early.
    Serialize();
    EXPECT_EQ(Common()->Marketing().GooglePlayInstallReferer(), "utm_source=ads");
}

TEST_F(TrackingInstallReferrerTest, SecondLaunchKeepsTheStoredReferrerAndReportTime) {
    LaunchFull();
    // Stands for an earlier launch that has already stored and reported its referrer.
    Engine::Prefs::SetString("INSTALL_REFERRER_REPORTED_KEY", "1600000000");
    Common()->Marketing().SetGooglePlayInstallReferer("first-referrer");
    Listen();
    Answer("second-referrer", 1);
    InstallReferrer::QueryInstallReferrer();
    Frames(3);
    Serialize();

    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].UnixTimestamp, "1600000000");
    EXPECT_EQ(Common()->Marketing().GooglePlayInstallReferer(), "first-referrer");
    // The new answer is still available here for this launch, although the record keeps the first
    // one.
    EXPECT_EQ(InstallReferrer::Received(), "second-referrer");
}

TEST_F(TrackingInstallReferrerTest, AnswerOnAWorkerThreadIsHandledOnTheMainThread) {
    LaunchFull();
    std::vector<bool> onMain;
    listener = DadodeZOZ::Core::EventBus::Subscribe<EventInstallReferrerFetched>(
        [&](const EventInstallReferrerFetched&) { onMain.push_back(DadodeZOZ::Core::SDK::IsMainThread()); });
    Answer("worker-referrer", 1, AnswerThread::Worker);
    InstallReferrer::QueryInstallReferrer();
    // The first frames let the delay pass so that the worker starts, the join waits until it has
    // delivered its message, and the later frames handle that message on the main thread. Without
    // the join the test would race with the worker.
    Frames(2);
    AndroidDevice::JoinAnswerThreads();
    Frames(2);
    EXPECT_EQ(onMain, std::vector<bool>{true});
    EXPECT_EQ(InstallReferrer::Received(), "worker-referrer");
}

TEST_F(TrackingInstallReferrerTest, NoAnswerLeavesEverythingAsItWas) {
    LaunchFull();
    Listen();
    Answer(std::nullopt);
    InstallReferrer::QueryInstallReferrer();
    Frames(3);
    Serialize();
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(Engine::Prefs::HasKey("INSTALL_REFERRER_REPORTED_KEY"));
    EXPECT_EQ(Common()->Marketing().GooglePlayInstallReferer(), "");
    // No answer came, so the callback object is still there waiting for one.
    EXPECT_TRUE(Engine::GameObject::Find("[InstallReferrerCallbacks]"));
}

}  // namespace
