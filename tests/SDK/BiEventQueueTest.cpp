// The analytics queue alone: its limits, expiry and stored form.
#include <gtest/gtest.h>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/Base64.h"
#include "TrackingTestSupport.h"

namespace TrackingTesting {
namespace {

class BiEventQueueTest : public TrackingTest {
protected:
    // Appends and lets the posted appends drain.
    void Append(const std::vector<API::GameEventItem>& events, bool isVip = false) {
        for (const auto& ev : events) queue.AppendBiEvent(ev, isVip);
        Engine::Application::StepFrame(0.0f);
    }
    static std::vector<API::GameEventItem> Events(const std::string& prefix, int count, std::int64_t timeMs = 0) {
        std::vector<API::GameEventItem> events;
        for (int i = 0; i < count; ++i) events.push_back(Event(prefix + std::to_string(i), timeMs));
        return events;
    }
    static std::string StoredText(const std::vector<API::GameEventItem>& events, const std::string& vipPart = "") {
        API::ReportGameBatchRequest request;
        for (const auto& ev : events) *request.add_events() = ev;
        return DadodeZOZ::API::Base64::Encode(request.SerializeAsString()) + vipPart;
    }
    std::vector<std::string> QueuedIds() const {
        std::vector<std::string> ids;
        for (const auto& ev : queue.PeekBatch(1 << 20)) ids.push_back(ev.event_id());
        return ids;
    }

    static constexpr std::int64_t Now = 1'800'000'000'000;
    BiEventQueue queue;
};

TEST_F(BiEventQueueTest, AnAppendWaitsForTheNextDrain) {
    queue.AppendBiEvent(Event("a"), false);
    EXPECT_EQ(queue.Count(), 0);
    Engine::Application::StepFrame(0.0f);
    EXPECT_EQ(queue.Count(), 1);
}

TEST_F(BiEventQueueTest, AFullQueueEvictsTheOldestNonVipEventAndVipEventsOnlyGrowPastTheLimit) {
    Append(Events("n", 4095));
    Append({Event("one-more")});
    EXPECT_EQ(queue.Count(), 4096);

    BiEventQueue vipHead;
    vipHead.AppendBiEvent(Event("vip"), true);
    for (const auto& ev : Events("n", 4095)) vipHead.AppendBiEvent(ev, false);
    vipHead.AppendBiEvent(Event("new"), false);
    Engine::Application::StepFrame(0.0f);
    const auto head = vipHead.PeekBatch(2);
    EXPECT_EQ(vipHead.Count(), 4096);
    EXPECT_EQ(head[0].event_id(), "vip");
    EXPECT_EQ(head[1].event_id(), "n1") << "n0, the oldest non-VIP event, goes";

    BiEventQueue allVip;
    for (const auto& ev : Events("v", 4097)) allVip.AppendBiEvent(ev, true);
    Engine::Application::StepFrame(0.0f);
    EXPECT_EQ(allVip.Count(), 4097);
}

TEST_F(BiEventQueueTest, PurgeRemovesNonVipEventsOlderThanSevenDays) {
    const std::int64_t now = Now;
    HoldClock(now);
    Append({Event("old-vip", now - 2 * BiEventQueue::TTL_MS)}, true);
    Append({Event("just-over", now - 604800001), Event("exactly", now - 604800000), Event("fresh", now)});
    queue.PurgeExpired();
    EXPECT_EQ(QueuedIds(), (std::vector<std::string>{"old-vip", "exactly", "fresh"}));
}

TEST_F(BiEventQueueTest, RemoveEventsDropsThemAndTheirVipIds) {
    Append({Event("a"), Event("b")}, true);
    queue.RemoveEvents(std::vector<API::GameEventItem>{Event("a")});
    EXPECT_EQ(QueuedIds(), std::vector<std::string>{"b"});
    EXPECT_FALSE(queue.IsVipEvent(Event("a")));
    EXPECT_TRUE(queue.IsVipEvent(Event("b")));
}

TEST_F(BiEventQueueTest, TheStoredFormIsBase64OfTheEventsThenTheVipIds) {
    Append({Event("n1", 5, 1)});
    queue.SaveToLocal();
    EXPECT_EQ(Engine::Prefs::GetString("local_bi"), StoredText({Event("n1", 5, 1)})) << "no \"|\" without VIP events";

    Append({Event("v1", 6, 2)}, true);
    queue.SaveToLocal();
    EXPECT_EQ(Engine::Prefs::GetString("local_bi"), StoredText({Event("n1", 5, 1), Event("v1", 6, 2)}, "|v1"));

    queue.RemoveEvents(queue.PeekBatch(2));
    queue.SaveToLocal();
    EXPECT_FALSE(Engine::Prefs::HasKey("local_bi")) << "an empty queue deletes the key";
}

struct StoredCase {
    const char* name;
    std::string text;
    std::vector<std::string> events;
    std::vector<std::string> vip;
    bool logsError;
};

TEST_F(BiEventQueueTest, LoadRestoresWhatTheStoredTextHolds) {
    HoldClock(Now);
    const std::string ab = StoredText({Event("a", Now), Event("b", Now)});
    API::ReportGameBatchRequest good;
    *good.add_events() = Event("a", Now);
    const std::string cut = DadodeZOZ::API::Base64::Encode(good.SerializeAsString() + std::string("\x2a\x20", 2));
    const std::vector<StoredCase> cases = {
        {"without a VIP part", ab, {"a", "b"}, {}, false},
        {"VIP ids with an empty entry", ab + "|a,,b", {"a", "b"}, {"a", "b"}, false},
        {"damaged Base64", "%%%not-base64|a,b", {}, {}, true},
        {"a damaged event after a good one", cut + "|a,z", {"a"}, {"a"}, true},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Prefs::SetString("local_bi", c.text);
        log->errors.clear();
        BiEventQueue loaded;
        loaded.LoadFromLocal();
        std::vector<std::string> ids, vip;
        for (const auto& ev : loaded.PeekBatch(100)) {
            ids.push_back(ev.event_id());
            if (loaded.IsVipEvent(ev)) vip.push_back(ev.event_id());
        }
        EXPECT_EQ(ids, c.events);
        EXPECT_EQ(vip, c.vip) << "ids whose events did not decode are dropped";
        EXPECT_EQ(Logged("Failed to parse local bi events (old format or corrupt): "), c.logsError);
        // The stored text is the restored queue, never deleted in between.
        EXPECT_EQ(Engine::Prefs::GetString("local_bi"), loaded.StoredForm());
    }
}

TEST_F(BiEventQueueTest, LoadingKeepsTheStoredQueueForAProcessThatEndsBeforeItsNextWrite) {
    HoldClock(Now);
    Append({Event("a", Now), Event("b", Now)}, false);
    queue.SaveToLocal();
    ASSERT_TRUE(Engine::Prefs::Save());

    BiEventQueue first;
    first.LoadFromLocal();
    Engine::Prefs::Save();  // another part flushes the store; then the process is killed
    RestartStore();

    BiEventQueue second;
    second.LoadFromLocal();
    EXPECT_EQ(second.Count(), 2);
}

}  // namespace
}  // namespace TrackingTesting

namespace TrackingTesting {
namespace {

TEST_F(BiEventQueueTest, TheStoredFormFollowsAppendsAndRemovalsAcrossWrites) {
    HoldClock(Now);
    std::vector<API::GameEventItem> expected;
    for (int step = 0; step < 6; ++step) {
        const auto ev = Event(std::string(static_cast<std::size_t>(step + 1), 'x') + std::to_string(step), Now, step);
        Append({ev});
        expected.push_back(ev);
        if (step == 3) {  // a batch acknowledged between two writes
            queue.RemoveEvents(std::vector<API::GameEventItem>{expected.front()});
            expected.erase(expected.begin());
        }
        queue.SaveToLocal();
        EXPECT_EQ(Engine::Prefs::GetString("local_bi"), StoredText(expected)) << "after step " << step;
    }
}

}  // namespace
}  // namespace TrackingTesting
