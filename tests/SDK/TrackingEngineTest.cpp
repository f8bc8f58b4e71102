// The analytics engine without a backend: envelopes, values, retry delays,
// the error bucket, sessions and the write-ahead store.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/MainThreadTask.h"
#include "TrackingTestSupport.h"

namespace TrackingTesting {
namespace {

// In milliseconds, as the envelope's event_time_ms shows. Tests move the clock by adding to
// FakeNowMs, so expected times can be exact.
constexpr std::int64_t Start = 1'800'000'000'000;

class TrackingEngineTest : public TrackingTest {
protected:
    void SetUp() override {
        TrackingTest::SetUp();
        HoldClock(Start);
    }
    // Peeking leaves the events queued, so a test can count repeatedly. The limit of 1 << 20,
    // about a million, is far above what these tests record, so one batch covers the whole queue.
    int CountNamed(const std::string& name) const {
        int count = 0;
        for (const auto& ev : tracking->Queue().PeekBatch(1 << 20)) count += ev.event_name() == name;
        return count;
    }
};

TEST_F(TrackingEngineTest, AnEnvelopeCarriesANewIdTheServerTimeThePropertiesAndTheNextSequenceNumber) {
    StartTracking();
    const BiProperties properties{{"level", 3}, {"mode", std::string("classic")}};
    const API::GameEventItem first = tracking->CreateEventEnvelope("level_start", &properties);
    const API::GameEventItem second = tracking->CreateEventEnvelope("level_end", nullptr);
    // The pattern is that of a random (version 4) UUID: the third group starts with 4 and the
    // fourth with 8, 9, a or b.
    EXPECT_TRUE(std::regex_match(first.event_id(),
                                 std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << first.event_id();
    EXPECT_NE(first.event_id(), second.event_id());
    EXPECT_EQ(first.event_name(), "level_start");
    EXPECT_EQ(first.event_time_ms(), Start);
    // The number is taken when the envelope is made, not when it is sent; neither of these two is
    // ever queued.
    EXPECT_EQ(second.seq(), first.seq() + 1);
    API::GameEventPayload payload;
    ASSERT_TRUE(payload.ParseFromString(first.payload()));
    EXPECT_EQ(payload.properties().at("level").number_value(), 3);
    EXPECT_EQ(payload.properties().at("mode").string_value(), "classic");
    // Null properties still give a payload that parses, with an empty map.
    API::GameEventPayload empty;
    ASSERT_TRUE(empty.ParseFromString(second.payload()));
    EXPECT_TRUE(empty.properties().empty());
}

// One name that was not UTF-8 made the backend refuse its whole batch.
TEST_F(TrackingEngineTest, TextsThatAreNotUtf8AreRecordedWithTheReplacementCharacter) {
    StartTracking();
    // Three ways to be invalid: FE never occurs in UTF-8, C3 is a lead byte with nothing after it,
    // and E2 82 is a three-byte character cut short. The last is passed as a C string to cover
    // that value type too.
    const BiProperties properties{{"k\xFE", std::string("v\xC3")}, {"c", static_cast<const char*>("\xE2\x82")}};
    const API::GameEventItem event = tracking->CreateEventEnvelope("bad\xFFname", &properties);
    EXPECT_EQ(event.event_name(), "bad\uFFFDname");
    API::GameEventPayload payload;
    ASSERT_TRUE(payload.ParseFromString(event.payload()));
    EXPECT_EQ(payload.properties().at("k\uFFFD").string_value(), "v\uFFFD");
    // Each byte of the cut character is replaced on its own, so two bytes give two replacement
    // characters.
    EXPECT_EQ(payload.properties().at("c").string_value(), "\uFFFD\uFFFD");
    API::ReportGameBatchRequest batch;
    *batch.add_events() = event;
    EXPECT_TRUE(API::ReportGameBatchRequest().ParseFromString(batch.SerializeAsString())) << "the batch reads again";
}

TEST_F(TrackingEngineTest, ObjectToValueKeepsTheListedNumbersAsNumbersAndTheRestAsText) {
    using Kind = google::protobuf::Value::KindCase;
    // Both number and text are compared for every row. A protobuf Value returns 0 or an empty text
    // for a member that is not set, so the unused column holds exactly that.
    struct Case {
        const char* name;
        std::any value;
        Kind kind;
        double number;
        std::string text;
    };
    // The choice goes by the exact type, not by size: an int32 of 5 is a number, an int16 of 5 is
    // the text "5". The largest uint64 shows what text preserves, since a double would round
    // 18446744073709551615 up to 2^64.
    const std::vector<Case> cases = {
        {"null", std::any(), Kind::kNullValue, 0, ""},
        {"int64", std::int64_t{-7}, Kind::kNumberValue, -7, ""},
        {"int32", std::int32_t{5}, Kind::kNumberValue, 5, ""},
        {"uint32", std::uint32_t{6}, Kind::kNumberValue, 6, ""},
        {"double", 2.25, Kind::kNumberValue, 2.25, ""},
        {"float", 1.5f, Kind::kNumberValue, 1.5, ""},
        {"int16", std::int16_t{5}, Kind::kStringValue, 0, "5"},
        {"uint64", std::uint64_t{18446744073709551615ull}, Kind::kStringValue, 0, "18446744073709551615"},
        {"text", std::string("abc"), Kind::kStringValue, 0, "abc"},
        {"null text", std::optional<std::string>(), Kind::kNullValue, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const google::protobuf::Value value = BITracking::ObjectToValue(c.value);
        EXPECT_EQ(value.kind_case(), c.kind);
        EXPECT_EQ(value.number_value(), c.number);
        EXPECT_EQ(value.string_value(), c.text);
    }
    // Checked apart from the table, which has no column for a bool.
    EXPECT_TRUE(BITracking::ObjectToValue(true).bool_value());
}

TEST_F(TrackingEngineTest, RetryDelaysDoubleFromTwoSecondsWithUpToTwoSecondsOfJitter) {
    // The jitter is random, so the bounds are tried many times. The base is 2000 ms doubled for
    // each further attempt: attempt 5 gives 2000 * 16 = 32000, and 0 to 1999 ms of jitter make the
    // upper bound 33999.
    for (int i = 0; i < 200; ++i) {
        EXPECT_GE(BITracking::GetRetryDelayMs(1), 2000);
        EXPECT_LE(BITracking::GetRetryDelayMs(1), 3999);
        EXPECT_GE(BITracking::GetRetryDelayMs(5), 32000);
        EXPECT_LE(BITracking::GetRetryDelayMs(5), 33999);
        // Doubling on to attempt 30 would give 2000 * 2^29, over 10^12 ms. The base stops at
        // 500000 and the jitter is added on top of that cap.
        EXPECT_GE(BITracking::GetRetryDelayMs(30), 500000);
        EXPECT_LE(BITracking::GetRetryDelayMs(30), 501999);
    }
}

TEST_F(TrackingEngineTest, PoisonPillsAreExactlyTheFiveCodesThatNoRetryCanMend) {
    std::set<int> poison;
    // The range runs past the listed codes at both ends, and comparing whole sets catches an extra
    // code as well as a missing one.
    for (int code = -1; code <= 17; ++code) {
        if (BITracking::IsPoisonPillError(static_cast<API::Error>(code))) poison.insert(code);
    }
    EXPECT_EQ(poison, (std::set<int>{3, 5, 9, 12, 16}));
}

TEST_F(TrackingEngineTest, ErrorEventsPassABucketOfTenRefilledByOnePerSecond) {
    StartTracking();
    // The clock is held, so no token comes back during the loop: ten events use up the bucket and
    // the eleventh is dropped.
    for (int i = 0; i < 11; ++i) tracking->SendErrorEvent(tracking->CreateEventEnvelope("error", nullptr));
    Step(0.0f);
    EXPECT_EQ(tracking->Queue().Count(), 10);

    // 1500 ms bring back 1.5 tokens. The first event takes one, and the remaining half is not
    // enough for the second, so the count goes from 10 to 11.
    FakeNowMs += 1500;
    tracking->SendErrorEvent(tracking->CreateEventEnvelope("error", nullptr));
    tracking->SendErrorEvent(tracking->CreateEventEnvelope("error", nullptr));
    Step(0.0f);
    EXPECT_EQ(tracking->Queue().Count(), 11) << "one and a half tokens came back";
}

TEST_F(TrackingEngineTest, ExceptionsBecomeErrorEventsDownAChainOfFiveButNeverForTheBatchRequest) {
    StartTracking();
    // A failure of the batch request must not be queued as an event, or each failed upload would
    // add to what the next one has to send.
    tracking->SendException(std::runtime_error("lost"), 0, "ReportGameBatch");
    Step(0.0f);
    EXPECT_EQ(tracking->Queue().Count(), 0);

    // The chain is built from the inside out: each handler wraps the exception it caught, so e5 is
    // the deepest cause and e0 the outermost. throw_with_nested has to be called inside a handler,
    // as it captures the exception being handled there.
    try {
        try {
            try {
                try {
                    try {
                        throw std::runtime_error("e5");
                    } catch (...) {
                        std::throw_with_nested(std::runtime_error("e4"));
                    }
                } catch (...) {
                    std::throw_with_nested(std::runtime_error("e3"));
                }
            } catch (...) {
                std::throw_with_nested(std::runtime_error("e2"));
            }
        } catch (...) {
            std::throw_with_nested(std::runtime_error("e1"));
        }
    } catch (...) {
        try {
            std::throw_with_nested(std::logic_error("e0"));
        } catch (const std::exception& chain) {
            // Reporting starts at depth 0 with e0 and follows the nested causes. e4 at depth 4 is
            // the last to become an event; e5 is left out.
            tracking->SendException(chain, 0, "Login");
        }
    }
    Step(0.0f);
    const auto events = tracking->Queue().PeekBatch(10);
    ASSERT_EQ(events.size(), 5u) << "depth 0 to 4";
    API::GameEventPayload payload;
    // Index 1 is the first nested cause. It carries the protocol name given for the outer
    // exception.
    ASSERT_TRUE(payload.ParseFromString(events[1].payload()));
    EXPECT_EQ(payload.properties().at("Errmsg").string_value(), "e1");
    EXPECT_EQ(payload.properties().at("Protocol").string_value(), "Login");
    EXPECT_FALSE(payload.properties().contains("Stack"));
    // throw_with_nested throws a type derived from both std::logic_error and
    // std::nested_exception, yet the log has to name plain logic_error. The stack text belongs to
    // this log line only and is kept out of the event.
    EXPECT_TRUE(Logged("Error Type: std.logic_error , Msg : e0\n Stack : "));
}

TEST_F(TrackingEngineTest, TheFirstCheckStartsASessionAndAGapOfMoreThanThirtyMinutesAnother) {
    StartTracking();
    // 29 frames of one second stay just short of the 30 s between checks; the next frame reaches
    // it.
    Step(1.0f, 29);
    EXPECT_EQ(CountNamed("session_start"), 0);
    Step(1.0f);
    Step(0.0f);  // the append's drain
    EXPECT_EQ(CountNamed("session_start"), 1) << "the check at 30 s of frame time";
    const std::string id = tracking->Session().SessionId();

    // 1800000 ms is exactly 30 min, and only a longer gap starts a new session. This check also
    // moves the last tick forward, so the next gap is measured from here and not from the
    // session's start.
    FakeNowMs += 1800000;
    tracking->Session().UpdateSessionState();
    Step(0.0f);
    EXPECT_EQ(CountNamed("session_start"), 1) << "exactly 30 min is the same session";
    FakeNowMs += 1800001;
    tracking->Session().UpdateSessionState();
    Step(0.0f);
    EXPECT_EQ(CountNamed("session_start"), 2);
    // A new session keeps the id; what changes is its start time.
    EXPECT_EQ(tracking->Session().SessionId(), id);

    const auto stored = nlohmann::json::parse(Engine::Prefs::GetString("session_state"));
    EXPECT_EQ(stored["SessionId"], id);
    // The last check was also the one that started the session, so both stored times equal the
    // current clock.
    EXPECT_EQ(stored["lastTickTime"], FakeNowMs.load());
    EXPECT_EQ(stored["sessionStartTime"], FakeNowMs.load());
}

TEST_F(TrackingEngineTest, ChecksEveryThirtySecondsCutTheSessionOnceAfterSixHours) {
    StartTracking();
    tracking->Session().UpdateSessionState();
    const std::int64_t sessionStart = FakeNowMs;
    std::int64_t cutAt = 0;
    // 21660 s in steps of 30 s make 722 checks. Gaps this short never meet the 30 min rule, so
    // only the length of the session can cut it.
    for (int i = 0; i < (6 * 3600 + 60) / 30; ++i) {
        FakeNowMs += 30000;
        const std::int64_t before = tracking->Session().SessionStartTime();
        tracking->Session().UpdateSessionState();
        if (tracking->Session().SessionStartTime() != before) cutAt = FakeNowMs;
    }
    Step(0.0f);
    EXPECT_EQ(CountNamed("session_start"), 2);
    // Check 720 falls on exactly 6 h, which is not yet over the limit. Check 721 at 6 h 30 s is
    // the first one over it, and check 722 at 6 h 60 s makes the cut.
    EXPECT_EQ(cutAt - sessionStart, 21600000 + 60000)
        << "the first check after the one that lay more than 6 h after the start";
}

TEST_F(TrackingEngineTest, TheFrameThatAppendedStoresTheQueueInTheStoreFile) {
    StartTracking();
    Record(3);
    // Numbering starts at 1 in a fresh store, so the third event has number 3.
    EXPECT_EQ(tracking->LastStoredSeq(), 3u);
    RestartStore();  // killed now
    StartTracking();
    EXPECT_EQ(tracking->Queue().Count(), 3);
}

TEST_F(TrackingEngineTest, PauseStoresAppendedEventsBeforeTheFrameEnds) {
    StartTracking();
    tracking->SendEvent(tracking->CreateEventEnvelope("level_start", nullptr), false);
    Core::SDKUtil::MainThreadTask::TaskUpdate();  // appended; the frame's store has not run yet
    ASSERT_EQ(tracking->Queue().Count(), 1);
    // The pause has to write the queue itself, because no further frame runs before the restart
    // discards what was only in memory. Resuming first lets the next start begin unpaused.
    Engine::Application::SetPaused(true);
    Engine::Application::SetPaused(false);
    RestartStore();  // the platform ends the backgrounded app
    StartTracking();
    EXPECT_EQ(tracking->Queue().Count(), 1);
}

TEST_F(TrackingEngineTest, AVipEventIsInTheStoreFileWhenItsRecordingReturns) {
    StartTracking();
    // No frame or task runs between this call and the restart, so the write has to happen inside
    // SendEvent when its last argument is true.
    tracking->SendEvent(tracking->CreateEventEnvelope("rev_ad_inter", nullptr), true);
    RestartStore();  // killed before any frame
    StartTracking();
    ASSERT_EQ(tracking->Queue().Count(), 1);
    // The event is still recognised as VIP after being read back from the file.
    EXPECT_TRUE(tracking->Queue().IsVipEvent(tracking->Queue().PeekBatch(1)[0]));
}

TEST_F(TrackingEngineTest, ASequenceNumberIsNeverGivenAgainAfterAKill) {
    StartTracking();
    std::uint64_t last = 0;
    // These envelopes are never sent, so the queue holds no trace of their numbers; the counter
    // has to be stored on its own.
    for (int i = 0; i < 3; ++i) last = tracking->CreateEventEnvelope("level_start", nullptr).seq();
    RestartStore();  // killed before any write of the queue
    StartTracking();
    // Only a greater number is required, not the next one: a restart may skip numbers but must not
    // reuse them.
    EXPECT_GT(tracking->CreateEventEnvelope("level_start", nullptr).seq(), last);

    // Text with trailing characters counts as unreadable and is not taken as 12. With nothing
    // queued either, numbering starts again at 1.
    Engine::Prefs::SetString(BITracking::LOCAL_BI_EVENT_SEQ_KEY, "12x");
    Engine::Prefs::Save();
    RestartStore();
    StartTracking();
    EXPECT_EQ(tracking->CreateEventEnvelope("level_start", nullptr).seq(), 1u) << "a stored text that is not a number";

    // The same with events queued: none of their numbers is given again.
    Record(300);
    Step(0.0f);
    RestartStore();
    Engine::Prefs::SetString(BITracking::LOCAL_BI_EVENT_SEQ_KEY, "12x");
    Engine::Prefs::Save();
    RestartStore();
    StartTracking();
    ASSERT_EQ(tracking->Queue().Count(), 300);
    ASSERT_EQ(tracking->Queue().HighestAppendedSeq(), 301u);
    // With the stored counter unreadable, numbering continues from the highest number found in the
    // queue: 301 + 1.
    EXPECT_EQ(tracking->CreateEventEnvelope("level_start", nullptr).seq(), 302u);
}

}  // namespace
}  // namespace TrackingTesting

namespace TrackingTesting {
namespace {

TEST_F(TrackingEngineTest, QuitStoresAppendedEventsBeforeTheFrameEnds) {
    StartTracking();
    tracking->SendEvent(tracking->CreateEventEnvelope("app_close", nullptr), false);
    // Runs only the waiting tasks, which append the event in memory. The frame's own store has not
    // happened, so Shutdown is the last chance to write it.
    Core::SDKUtil::MainThreadTask::TaskUpdate();
    ASSERT_EQ(tracking->Queue().Count(), 1);
    Engine::Application::Shutdown();
    RestartStore();
    StartTracking();
    EXPECT_EQ(tracking->Queue().Count(), 1);
}

}  // namespace
}  // namespace TrackingTesting
