// The analytics queue alone: its limits, expiry and stored form.
#include <gtest/gtest.h>

#include <limits>

#include "Engine/Core/Base64.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/SaveKey.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/BiStoredForm.h"
#include "TrackingTestSupport.h"

namespace TrackingTesting {
namespace {

namespace BiStoredForm = DadodeZOZ::Tracking::BiStoredForm;

// Gives each test a queue of its own and the means to look at it from two sides: the ids in memory
// and the ids its stored text holds. Appends are posted to the main thread, so they count as
// queued only after a frame has run.
class BiEventQueueTest : public TrackingTest {
protected:
    // Appends and lets the posted appends drain.
    void Append(const std::vector<API::GameEventItem>& events, bool isVip = false) {
        for (const auto& ev : events) queue.AppendBiEvent(ev, isVip);
        // A frame of no time runs the posted appends without moving frame time on.
        Engine::Application::StepFrame(0.0f);
    }
    static std::vector<API::GameEventItem> Events(const std::string& prefix, int count, std::int64_t timeMs = 0) {
        std::vector<API::GameEventItem> events;
        for (int i = 0; i < count; ++i) events.push_back(Event(prefix + std::to_string(i), timeMs));
        return events;
    }
    // The plain stored form of older installations.
    static std::string StoredText(const std::vector<API::GameEventItem>& events, const std::string& vipPart = "") {
        // The form is the Base64 of one serialised request. vipPart is added as it stands, so the
        // caller writes the bar as well, as in "|a,b".
        API::ReportGameBatchRequest request;
        for (const auto& ev : events) *request.add_events() = ev;
        return Engine::Base64::Encode(request.SerializeAsString()) + vipPart;
    }
    // What a stored text holds, as "<id>" or "<id>*" for a VIP event.
    static std::vector<std::string> Holds(const std::string& text) {
        // Reads with the save key of the running configuration, so it fits both the enciphered and
        // the plain form but needs that key to be obtainable.
        std::vector<std::string> held;
        for (const auto& ev : BiStoredForm::Read(text, DadodeZOZ::Save::SaveKey()).events)
            held.push_back(ev.event.event_id() + (ev.isVip ? "*" : ""));
        return held;
    }
    std::vector<std::string> QueuedIds() const {
        std::vector<std::string> ids;
        // PeekBatch leaves the events in place. The limit of 1 << 20 is far above the 4096 events
        // of a full queue, so this lists the whole queue.
        for (const auto& ev : queue.PeekBatch(1 << 20)) ids.push_back(ev.event_id());
        return ids;
    }

    // In milliseconds. Tests that depend on age hold the clock here, so that an event's age is an
    // exact number.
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
    // 4095 and one more make exactly 4096, which still fits: nothing may be evicted yet.
    Append(Events("n", 4095));
    Append({Event("one-more")});
    EXPECT_EQ(queue.Count(), 4096);

    // One VIP event and n0 to n4094 fill this queue to 4096, so "new" has to push one out. The VIP
    // event at the head is passed over and n0 goes, leaving the count at 4096.
    BiEventQueue vipHead;
    vipHead.AppendBiEvent(Event("vip"), true);
    for (const auto& ev : Events("n", 4095)) vipHead.AppendBiEvent(ev, false);
    vipHead.AppendBiEvent(Event("new"), false);
    Engine::Application::StepFrame(0.0f);
    const auto head = vipHead.PeekBatch(2);
    EXPECT_EQ(vipHead.Count(), 4096);
    EXPECT_EQ(head[0].event_id(), "vip");
    EXPECT_EQ(head[1].event_id(), "n1") << "n0, the oldest non-VIP event, goes";

    // With VIP events alone there is nothing to evict, so the queue grows to 4097 instead of
    // losing one.
    BiEventQueue allVip;
    for (const auto& ev : Events("v", 4097)) allVip.AppendBiEvent(ev, true);
    Engine::Application::StepFrame(0.0f);
    EXPECT_EQ(allVip.Count(), 4097);
}

TEST_F(BiEventQueueTest, PurgeRemovesNonVipEventsOlderThanSevenDays) {
    const std::int64_t now = Now;
    HoldClock(now);
    Append({Event("old-vip", now - 2 * BiEventQueue::TTL_MS)}, true);
    // Seven days are 7 * 24 * 3600 * 1000 = 604800000 ms. An event of exactly that age stays and
    // one a millisecond older goes, so the comparison is strict. The VIP event stays at twice the
    // age.
    Append({Event("just-over", now - 604800001), Event("exactly", now - 604800000), Event("fresh", now)});
    queue.PurgeExpired();
    EXPECT_EQ(QueuedIds(), (std::vector<std::string>{"old-vip", "exactly", "fresh"}));
}

// A stored time whose distance from now does not fit a 64-bit number
// overflowed the age (and aborted the sanitizer build at every start).
TEST_F(BiEventQueueTest, ATimeTooFarFromNowToCountItsAgeIsExpiredBeforeNowAndKeptAfterIt) {
    HoldClock(Now);
    // Now minus Min is about 1.8e12 more than the largest 64-bit number, so this age cannot be
    // computed by plain subtraction. Max lies in the future and its event is kept.
    constexpr std::int64_t Min = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();
    Append({Event("vip-min", Min)}, true);
    Append({Event("min", Min), Event("max", Max)});
    queue.PurgeExpired();
    EXPECT_EQ(QueuedIds(), (std::vector<std::string>{"vip-min", "max"})) << "VIP events never expire";
    // One warning in all, although two events carry Min: the VIP event causes none.
    ASSERT_EQ(log->warnings.size(), 1u);
    EXPECT_NE(log->warnings[0].find("too far from now"), std::string::npos) << log->warnings[0];
}

TEST_F(BiEventQueueTest, RemoveEventsDropsThemAndTheirVipIds) {
    Append({Event("a"), Event("b")}, true);
    // The event is built anew, so removal cannot depend on being handed the queued object. The VIP
    // mark must go with it, or the id would still count as VIP after its event is gone.
    queue.RemoveEvents(std::vector<API::GameEventItem>{Event("a")});
    EXPECT_EQ(QueuedIds(), std::vector<std::string>{"b"});
    EXPECT_FALSE(queue.IsVipEvent(Event("a")));
    EXPECT_TRUE(queue.IsVipEvent(Event("b")));
}

TEST_F(BiEventQueueTest, TheStoredFormIsEncipheredEventByEventWithTheirVipFlags) {
    auto receipt = Event("n1", 5, 1);
    receipt.set_payload("store_receipt=RECEIPT-4711;order_id=GPA.3301");
    Append({receipt});
    queue.SaveToLocal();
    const std::string one = Engine::Prefs::GetString("local_bi");
    ASSERT_TRUE(one.starts_with("E1:")) << one;
    // The search runs on the decoded bytes, after the three characters of "E1:". In the Base64
    // text the receipt would not be found even if it had been stored unenciphered.
    const auto bytes = Engine::Base64::Decode(std::string_view(one).substr(3));
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->find("RECEIPT-4711"), std::string::npos) << "the receipt is readable in the store";
    EXPECT_EQ(bytes->find("GPA.3301"), std::string::npos) << "the order id is readable in the store";
    EXPECT_EQ(Holds(one), std::vector<std::string>{"n1"});

    Append({Event("v1", 6, 2)}, true);
    queue.SaveToLocal();
    EXPECT_EQ(Holds(Engine::Prefs::GetString("local_bi")), (std::vector<std::string>{"n1", "v1*"}));

    // The batch of two is the whole queue, so this save has nothing to write and must remove the
    // key rather than leave the old events to be loaded again.
    queue.RemoveEvents(queue.PeekBatch(2));
    queue.SaveToLocal();
    EXPECT_FALSE(Engine::Prefs::HasKey("local_bi")) << "an empty queue deletes the key";
}

TEST_F(BiEventQueueTest, AnAppendIsInTheStoredFormBeforeItsDrain) {
    Append({Event("a")});
    // From here to the next frame "b" is posted but not queued: the count stays at 1 while the
    // stored form already has both. A process that ends in between would otherwise lose it. After
    // the drain "b" must appear once, not twice.
    queue.AppendBiEvent(Event("b"), true);
    EXPECT_EQ(queue.Count(), 1);
    EXPECT_EQ(Holds(queue.StoredForm()), (std::vector<std::string>{"a", "b*"}));
    Engine::Application::StepFrame(0.0f);
    EXPECT_EQ(Holds(queue.StoredForm()), (std::vector<std::string>{"a", "b*"}));
}

TEST_F(BiEventQueueTest, WithoutTheSaveKeyTheStoredQueueStaysAsItIs) {
    Engine::Prefs::SetString("local_bi", "E1:stored earlier");
    // Both steps are needed to take the key away: the cached configuration is dropped, and the
    // resource root then points to a folder without one.
    DadodeZOZ::Core::SDKConfiguration::ClearCache();
    Engine::Resources::SetRoot(scratch.Path() / "no-resources");
    queue.LoadFromLocal();
    Append({Event("a")});
    queue.SaveToLocal();
    // Emptying the queue normally deletes the stored key on the next save. Here it must not, since
    // the text that could not be read may hold events for a later start that has the save key.
    queue.RemoveEvents(queue.PeekBatch(1));
    queue.SaveToLocal();
    EXPECT_EQ(Engine::Prefs::GetString("local_bi"), "E1:stored earlier");
    EXPECT_TRUE(Logged("cannot be read without the save key"));
    EXPECT_TRUE(Logged("cannot be enciphered"));
}

// One stored text with the event ids and VIP ids that loading it must give. logsError tells
// whether the parse error must be logged or must be absent.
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
    // In protobuf's wire format the two added bytes announce a field of 32 bytes, of which none
    // follow, so the data ends inside a second record after the complete event "a". The length 2
    // is given so that exactly these two bytes are added.
    const std::string cut = Engine::Base64::Encode(good.SerializeAsString() + std::string("\x2a\x20", 2));
    const std::vector<StoredCase> cases = {
        {"without a VIP part", ab, {"a", "b"}, {}, false},
        {"VIP ids with an empty entry", ab + "|a,,b", {"a", "b"}, {"a", "b"}, false},
        {"damaged Base64", "%%%not-base64|a,b", {}, {}, true},
        {"a damaged event after a good one", cut + "|a,z", {"a"}, {"a"}, true},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Prefs::SetString("local_bi", c.text);
        // Each case is judged by its own log lines; an error left from an earlier case would
        // satisfy or break the check below.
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
        // The stored text is the restored queue, never deleted in between,
        // in the enciphered form from now on.
        EXPECT_EQ(Engine::Prefs::GetString("local_bi"), loaded.StoredForm());
        // An empty form is allowed for the case that restores no event.
        EXPECT_TRUE(loaded.StoredForm().empty() || loaded.StoredForm().starts_with("E1:"));
    }
}

TEST_F(BiEventQueueTest, LoadingKeepsTheStoredQueueForAProcessThatEndsBeforeItsNextWrite) {
    HoldClock(Now);
    Append({Event("a", Now), Event("b", Now)}, false);
    queue.SaveToLocal();
    ASSERT_TRUE(Engine::Prefs::Save());

    // Loading must not take the text out of the store to be written back later. If it did, the
    // flush below would commit the loss, and the second queue would find nothing where it must
    // find both events.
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
    std::vector<std::string> expected;
    std::string previous;
    for (int step = 0; step < 6; ++step) {
        // The ids grow by one character per step ("x0", "xx1", "xxx2"), so the records differ in
        // length and end at different places within a Base64 group.
        const std::string id = std::string(static_cast<std::size_t>(step + 1), 'x') + std::to_string(step);
        Append({Event(id, Now, step)}, step % 2 == 1);
        expected.push_back(id + (step % 2 == 1 ? "*" : ""));
        if (step == 3) {  // a batch acknowledged between two writes
            // Removes the head, "x0", which leaves "xx1*", "xxx2" and "xxxx3*". Later steps must
            // build on this shortened form.
            queue.RemoveEvents(queue.PeekBatch(1));
            expected.erase(expected.begin());
        }
        queue.SaveToLocal();
        const std::string text = Engine::Prefs::GetString("local_bi");
        EXPECT_EQ(Holds(text), expected) << "after step " << step;
        // After step 3 the text no longer begins with the same record, so it cannot be compared
        // with the one before. Step 4 is compared with the text written after the removal.
        if (step != 3 && !previous.empty()) {
            // Only appended since: the earlier records keep their encipherment.
            const std::size_t kept = previous.size() - 4;
            // The last four characters are left out because the final Base64 group may have been
            // padded and changes when bytes follow it. All before it must be identical, which
            // shows that earlier records were not enciphered again.
            EXPECT_EQ(text.substr(0, kept), previous.substr(0, kept)) << "after step " << step;
        }
        previous = text;
    }
}

}  // namespace
}  // namespace TrackingTesting

namespace TrackingTesting {
namespace {

// Ten stored events, of which one byte of the stored text is damaged.
class BiEventQueueDamage : public BiEventQueueTest {
protected:
    // Ids and receipts have one digit each, so the records come out equally long. The helpers
    // below rely on that when they divide the whole by ten and take record n to start at n times
    // that length.
    static std::vector<API::GameEventItem> Ten() {
        std::vector<API::GameEventItem> events;
        for (int i = 0; i < 10; ++i) {
            API::GameEventItem event = Event("e" + std::to_string(i), Now, static_cast<std::uint64_t>(i + 1));
            event.set_payload("store_receipt=RECEIPT-" + std::to_string(i));
            events.push_back(event);
        }
        return events;
    }
    // The enciphered text of the ten events and the length of one record.
    std::pair<std::string, std::size_t> Enciphered() {
        // Works on the fixture's own queue, so it is meant to be called once per test; a second
        // call would append ten more events.
        Append(Ten());
        queue.SaveToLocal();
        const std::string text = Engine::Prefs::GetString("local_bi");
        return {text, Engine::Base64::Decode(text.substr(3))->size() / 10};
    }
    // Damages the record bytes and encodes them again, so the Base64 stays valid and the fault is
    // met only when the records are read.
    static std::string WithRecords(const std::string& text, const std::function<void(std::string&)>& damage) {
        std::string bytes = *Engine::Base64::Decode(text.substr(3));
        damage(bytes);
        return "E1:" + Engine::Base64::Encode(bytes);
    }
    // Does the same for the unenciphered form, and passes the length of one event so that the
    // damage can be aimed.
    static std::string PlainWith(const std::function<void(std::string& bytes, std::size_t eventLength)>& damage) {
        API::ReportGameBatchRequest request;
        for (const auto& ev : Ten()) *request.add_events() = ev;
        std::string bytes = request.SerializeAsString();
        damage(bytes, bytes.size() / 10);
        return Engine::Base64::Encode(bytes);
    }
    // Loads into a new queue, as a new start would. Loading also rewrites "local_bi" and may set a
    // text aside, so callers can examine the store afterwards.
    std::vector<std::string> Restore(const std::string& text) {
        Engine::Prefs::SetString("local_bi", text);
        BiEventQueue loaded;
        loaded.LoadFromLocal();
        std::vector<std::string> ids;
        for (const auto& ev : loaded.PeekBatch(100)) ids.push_back(ev.event_id());
        return ids;
    }
    // AllBut({5}) gives e0 to e4 and e6 to e9; AllBut({}, 5) stops early and gives e0 to e4.
    static std::vector<std::string> AllBut(std::initializer_list<int> lost, int upTo = 10) {
        std::vector<std::string> ids;
        for (int i = 0; i < upTo; ++i)
            if (std::find(lost.begin(), lost.end(), i) == lost.end()) ids.push_back("e" + std::to_string(i));
        return ids;
    }
};

TEST_F(BiEventQueueDamage, LosesOnlyTheDamagedEventOrWhatFollowsADamagedFrameAndKeepsTheTextAside) {
    HoldClock(Now);
    const auto [text, record] = Enciphered();
    // A character inside the middle of record 5 (its Base64 group lies within
    // that record) that is not "A", whose bits are all zero already.
    std::size_t inRecord5 = 3 + (5 * record + record / 2) / 3 * 4 + 1;
    while (text[inRecord5] == 'A') inRecord5 += 4;
    struct Case {
        const char* name;
        std::string damaged;
        std::vector<std::string> restored;
    };
    // A fault within a record's body costs that event alone, because the length still leads to the
    // next one. A damaged tag or length loses the way to all that follows, so only e0 to e4
    // remain; a cut in record 7 leaves e0 to e6. In the plain form an event begins with its tag,
    // then its length at offset 1 and its body from offset 2.
    const Case cases[] = {
        {"a character of a record altered",
         [&] {
             std::string t = text;
             t[inRecord5] = t[inRecord5] == 'A' ? 'B' : 'A';
             return t;
         }(),
         AllBut({5})},
        {"a character outside the Base64 alphabet",
         [&] {
             std::string t = text;
             t[inRecord5] = '%';
             return t;
         }(),
         AllBut({5})},
        {"a record's field tag", WithRecords(text, [&](std::string& b) { b[5 * record] = '\xFF'; }), AllBut({}, 5)},
        {"cut short in record 7", text.substr(0, 3 + (7 * record + record / 2) / 3 * 4), AllBut({}, 7)},
        {"the plain form, an event's body",
         PlainWith([](std::string& b, std::size_t event) { b[5 * event + 2] = '\xFF'; }), AllBut({5})},
        {"the plain form, an event's length",
         PlainWith([](std::string& b, std::size_t event) { b[5 * event + 1] = '\xFF'; }), AllBut({}, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.damaged, text);
        log->errors.clear();
        // The text set aside by the previous case is removed; otherwise this one would be kept
        // under a further name and the checks below would read the old text.
        Engine::Prefs::DeleteKey("local_bi.Unreadable");
        EXPECT_EQ(Restore(c.damaged), c.restored);
        EXPECT_TRUE(Logged("Failed to parse local bi events (old format or corrupt): "));
        EXPECT_TRUE(Logged("kept aside, enciphered, as local_bi.Unreadable"));
        // The error may describe the damage but must not quote the stored data, since payloads
        // contain receipts.
        for (const std::string& line : Errors()) EXPECT_EQ(line.find("RECEIPT"), std::string::npos) << line;
        const std::string aside = Engine::Prefs::GetString("local_bi.Unreadable");
        EXPECT_EQ(aside.find("RECEIPT"), std::string::npos);
        EXPECT_EQ(DadodeZOZ::Save::DecipherText(aside), c.damaged) << "the whole text, as it was";
        EXPECT_EQ(Holds(Engine::Prefs::GetString("local_bi")).size(), c.restored.size()) << "the restored queue";
    }
}

TEST_F(BiEventQueueDamage, ASecondDamagedTextIsKeptBesideTheFirst) {
    HoldClock(Now);
    // Damages the body of event 1, and the next line that of event 2, so the two texts differ and
    // it can be told which is kept under which key.
    const std::string first = PlainWith([](std::string& b, std::size_t event) { b[event + 2] = '\xFF'; });
    const std::string second = PlainWith([](std::string& b, std::size_t event) { b[2 * event + 2] = '\xFF'; });
    Restore(first);
    RestartStore();  // committed with the restored queue
    // The first text has survived a restart by now. The second must take the next free name
    // instead of replacing it.
    Restore(second);
    EXPECT_EQ(DadodeZOZ::Save::DecipherText(Engine::Prefs::GetString("local_bi.Unreadable")), first);
    EXPECT_EQ(DadodeZOZ::Save::DecipherText(Engine::Prefs::GetString("local_bi.Unreadable.2")), second);
}

}  // namespace
}  // namespace TrackingTesting
