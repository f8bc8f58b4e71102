// The batch sender against the development host's event-ingestion service:
// flush timing, retries on scaled frame time, poison pills, the missing
// network and the lost answer.
#include <gtest/gtest.h>

#include "Engine/Loop/Time.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Interface/IStorage.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageCommon.h"
#include "TrackingTestSupport.h"

namespace TrackingTesting {
namespace {

// Every test here starts with the service running and the sender initialized. The tests record
// events, run frames until a flush, then compare what the host's inbox received with what the
// queue still holds.
class TrackingSenderTest : public TrackingTest {
protected:
    // The storage and network modules are launched before the sender is initialized, so it starts
    // against a working backend.
    void SetUp() override {
        TrackingTest::SetUp();
        StartBackend();
        StartTracking();
    }
    void TearDown() override {
        // The time scale is global and TrackingTest::TearDown does not reset it. Left at 0, it
        // would stop the scaled waits of later tests.
        Engine::Time::SetTimeScale(1.0f);
        TrackingTest::TearDown();
    }

    // Frames of one second until the flush starts a batch.
    void Flush() {
        // A fatal failure here leaves this helper but not the test that called it, which goes on
        // to its next line.
        ASSERT_TRUE(FramesOf(1.0f).Until("the flush", [&] { return tracking->IsSending(); }));
    }
    // Frames of half a second (none while a request is on the wire) until the batch is done.
    void SendToEnd() {
        // A batch that was dropped ends in the same way as one that was delivered, so callers
        // check the inbox and the queue afterwards.
        EXPECT_TRUE(FramesOf(0.5f).Until("the batch's end", [&] { return !tracking->IsSending(); }));
    }
    // The recorded events in the inbox and in the queue (the session check
    // adds "session_start" on the way).
    std::size_t InboxEvents() {
        std::size_t count = 0;
        const nlohmann::json inbox = Inbox();
        // The comparison adds 1 or 0 to the count.
        for (const auto& ev : inbox["events"]) count += ev["eventName"] != "session_start";
        return count;
    }
    int Queued() {
        int count = 0;
        // The limit is far above the 130 events a test records at most, so the peek covers the
        // whole queue. It leaves the events in place for the next batch.
        for (const auto& ev : tracking->Queue().PeekBatch(1 << 20)) count += ev.event_name() != "session_start";
        return count;
    }
};

TEST_F(TrackingSenderTest, TheQueueIsFlushedAfterMoreThanSixteenSecondsInBatchesOf128) {
    Record(130);
    // Record ends with a frame of no time, so these frames bring the flush timer to exactly 16 s.
    // The next one makes it 17.
    Step(1.0f, 16);
    EXPECT_FALSE(tracking->IsSending()) << "16 s is not yet more than 16 s";
    Step(1.0f);
    ASSERT_TRUE(tracking->IsSending());
    ASSERT_TRUE(frames.Until("the batch's end", [&] { return !tracking->IsSending(); }));

    auto inbox = Inbox();
    ASSERT_EQ(inbox["batches"].size(), 1u);
    const auto& batch = inbox["batches"][0];
    EXPECT_EQ(batch["eventCount"], 128);
    EXPECT_EQ(batch["appId"], "tiles");
    EXPECT_EQ(batch["platform"], "Google");
    EXPECT_EQ(batch["user"]["sessionId"], tracking->Session().SessionId());
    EXPECT_EQ(inbox["events"][0]["seq"], 1);
    // Of 130 recorded events the first batch took 128, and the answer removed them from the queue.
    EXPECT_EQ(Queued(), 2);
    EXPECT_EQ(Engine::Prefs::GetString("local_bi"), tracking->Queue().StoredForm()) << "stored after the answer";

    // Two events are already waiting, yet the timer starts over after a flush. The frames that
    // waited for the answer were of no time and add nothing to it.
    Step(1.0f, 16);
    EXPECT_FALSE(tracking->IsSending());
    Step(1.0f);
    ASSERT_TRUE(frames.Until("the batch's end", [&] { return !tracking->IsSending(); }));
    EXPECT_EQ(InboxEvents(), 130u);
    EXPECT_EQ(Queued(), 0);
    // An emptied queue removes its key instead of storing an empty form.
    EXPECT_FALSE(Engine::Prefs::HasKey("local_bi"));
}

TEST_F(TrackingSenderTest, FailedTriesWaitTwoFourEightSixteenAndThirtyTwoSecondsOfScaledTime) {
    // The first try and retries 1 to 4 fail; retry 5, the sixth try, gets through.
    Faults({{{"path", "/v1/gm/events"}, {"errCode", 14}, {"times", 5}}});
    Record(1);
    Flush();
    std::vector<double> waits;
    std::optional<int> waiting;
    double waited = 0;
    bool pausedOnce = false;
    // Before each frame of 50 ms: a retry that waits has no try on the wire,
    // so the coming frame is of its full length.
    ASSERT_TRUE(FramesOf(0.05f).Until("the sixth try's answer", [&] {
        const std::optional<int> pending = tracking->PendingRetry();
        // A changed retry number ends one wait and begins the next. While a try is on the wire
        // there is no number, and that stretch is not recorded as a wait.
        if (pending != waiting) {
            if (waiting) waits.push_back(waited);
            waiting = pending, waited = 0;
        }
        if (pending && !pausedOnce) {  // the game's time scale at 0: the wait does not run
            pausedOnce = true;
            Engine::Time::SetTimeScale(0.0f);
            // These 30 s are left out of the measured time. If the wait ran on unscaled time, the
            // first retry would come too early and miss its lower bound of 2000 ms.
            Step(10.0f, 3);
            Engine::Time::SetTimeScale(1.0f);
        }
        if (pending) waited += 50;
        return !tracking->IsSending();
    }));
    ASSERT_EQ(waits.size(), 5u);
    for (int n = 1; n <= 5; ++n) {
        // The base doubles from 2000 to 32000 ms. The upper bound allows up to 2000 ms on top and
        // one frame of 50 ms, so the third wait may last from 8000 to 10050 ms.
        const double base = 2000.0 * (1 << (n - 1));
        EXPECT_GE(waits[n - 1], base) << "try " << n;
        EXPECT_LE(waits[n - 1], base + 2000 + 50) << "try " << n;
    }
    EXPECT_EQ(InboxEvents(), 1u) << "the sixth try got through";
}

TEST_F(TrackingSenderTest, AfterSixFailedTriesTheBatchGoesAgainWithNewerEventsAtTheNextFlush) {
    // Six failures use up the first try and its five retries, so the batch can only arrive with a
    // later flush.
    Faults({{{"path", "/v1/gm/events"}, {"errCode", 14}, {"times", 6}}});
    Record(1);
    Flush();
    std::vector<int> retries;
    ASSERT_TRUE(FramesOf(1.0f).Until("the kept batch at the host", [&] {
        const std::optional<int> pending = tracking->PendingRetry();
        // A retry stays pending over many frames, so its number is noted once, when it changes.
        if (pending && (retries.empty() || retries.back() != *pending)) {
            retries.push_back(*pending);
            // Recorded during the last wait, this event is not part of the batch being retried. It
            // can join the kept event only when a new batch is formed.
            if (*pending == 5) Record(1, "later_event");
        }
        return InboxEvents() > 0;
    }));
    EXPECT_EQ(retries, (std::vector<int>{1, 2, 3, 4, 5})) << "tries 0 to 5, then no sixth retry";
    const auto inbox = Inbox();
    ASSERT_EQ(inbox["batches"].size(), 1u);
    EXPECT_EQ(inbox["batches"][0]["eventCount"], 3) << "the kept batch, the session start and the newer event";
    // The host files the batch before the sender has its answer, and the queue is emptied after
    // that answer.
    ASSERT_TRUE(frames.Until("the batch's end", [&] { return !tracking->IsSending(); }));
    EXPECT_EQ(Queued(), 0);
}

TEST_F(TrackingSenderTest, APoisonPillDropsTheBatchAtOnce) {
    Faults({{{"path", "/v1/gm/events"}, {"errCode", 5}, {"times", 1}}});
    Record(2);
    Flush();
    // Waiting for either outcome lets a batch that is retried by mistake fail at the checks below,
    // not by running out of frames.
    ASSERT_TRUE(frames.Until("the batch's end or its retry",
                             [&] { return !tracking->IsSending() || tracking->PendingRetry(); }));
    EXPECT_FALSE(tracking->IsSending());
    EXPECT_FALSE(tracking->PendingRetry());
    EXPECT_EQ(Queued(), 0);
    // The stored copy goes too, so a restart would not bring the dropped events back.
    EXPECT_FALSE(Engine::Prefs::HasKey("local_bi"));
    EXPECT_EQ(InboxEvents(), 0u);
}

TEST_F(TrackingSenderTest, WithoutNetworkNothingIsFlushedAndAWaitingTryWaitsAgainWithoutCounting) {
    Record(1);
    Engine::Network::SetReachability(Engine::NetworkReachability::NotReachable);
    // 20 s is past the flush limit of 16 s, so the missing network is what holds the batch back.
    Step(1.0f, 20);
    EXPECT_FALSE(tracking->IsSending());
    Engine::Network::SetReachability(Engine::NetworkReachability::ReachableViaLocalAreaNetwork);

    Faults({{{"path", "/v1/gm/events"}, {"errCode", 14}, {"times", 2}}});
    // One frame is enough, because the time gathered offline already exceeds the limit.
    Step(1.0f);
    ASSERT_TRUE(tracking->IsSending());
    ASSERT_TRUE(frames.Until("the first retry", [&] { return tracking->PendingRetry().has_value(); }));
    Engine::Network::SetReachability(Engine::NetworkReachability::NotReachable);
    // The first wait lasts about 4 s at most, so it runs out several times within these 15 s
    // without raising the retry number.
    Step(0.5f, 30);
    EXPECT_EQ(tracking->PendingRetry(), 1) << "15 s later the first retry still waits";
    Engine::Network::SetReachability(Engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    // The first retry now reaches the host and meets the second injected failure. The try after it
    // succeeds.
    ASSERT_TRUE(FramesOf(0.5f).Until("the second retry", [&] { return tracking->PendingRetry() == 2; }));
    SendToEnd();
    EXPECT_EQ(InboxEvents(), 1u);
}

TEST_F(TrackingSenderTest, ALostAnswerSendsTheBatchTwiceAndTheInboxKeepsEveryEventOnce) {
    // The host handles the batch and then drops the connection, which the sender cannot tell from
    // a failed try.
    Faults({{{"path", "/v1/gm/events"}, {"dropAfterHandler", true}, {"times", 1}}});
    Record(3);
    Flush();
    SendToEnd();
    const auto inbox = Inbox();
    EXPECT_EQ(inbox["batches"].size(), 2u);
    EXPECT_EQ(InboxEvents(), 3u);
    // The whole resent batch counts as duplicates. The count is compared with the batch's own size
    // because a session start may be among its events.
    EXPECT_EQ(inbox["duplicates"], inbox["batches"][0]["eventCount"]);
    EXPECT_EQ(Queued(), 0);
}

}  // namespace
}  // namespace TrackingTesting

namespace TrackingTesting {
namespace {

TEST_F(TrackingSenderTest, TheBatchCarriesThePlayerTheDeviceAndTheGameLogicsExtraContext) {
    auto storage = Core::SDK::Of<DadodeZOZ::Save::IStorage>::Instance();
    auto common = storage->Get<DadodeZOZ::Save::StorageCommon>();
    ASSERT_TRUE(common);
    common->SetPlayerId(4242);
    common->SetRegion("DE");
    Core::SDK::Env().SetDeviceId("device-7");
    Core::SDK::Env().SetAppVersion("1.2.3");
    // The provider is shared by all senders; TrackingTest::TearDown clears it.
    BITracking::ExtraContextProvider() = [] { return BiProperties{{"build", std::string("qa")}, {"cohort", 3}}; };
    Record(1);
    Flush();
    ASSERT_TRUE(frames.Until("the batch's end", [&] { return !tracking->IsSending(); }));
    const auto inbox = Inbox();
    ASSERT_EQ(inbox["batches"].size(), 1u);
    const auto& user = inbox["batches"][0]["user"];
    // The numeric player id travels as a string, while the version "1.2.3" arrives as the number
    // 123.
    EXPECT_EQ(user["playerId"], "4242");
    EXPECT_EQ(user["deviceId"], "device-7");
    EXPECT_EQ(user["countryCode"], "DE");
    EXPECT_EQ(user["appVersion"], 123);
    EXPECT_EQ(user["extraContext"], (nlohmann::json{{"build", "qa"}, {"cohort", 3}}));
}

}  // namespace
}  // namespace TrackingTesting
