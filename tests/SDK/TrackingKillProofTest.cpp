// Kill proof of the analytics queue: a process recording numbered events is
// killed with SIGKILL at random moments and started again on the same store
// file; at the end the development host holds every event that reached the
// store before its kill, each once by event id, and no sequence number names
// two events.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <sstream>

#include "TrackingTestSupport.h"
#include "tests/Support/KillHarness.h"

namespace TrackingTesting {
namespace {

using namespace std::chrono_literals;

// What one run printed: its recorded events and its last write-ahead point.
struct RunOutput {
    std::map<std::uint64_t, std::string> recorded;  // seq -> event id
    std::uint64_t stored = 0;
};

RunOutput Parse(const std::string& output) {
    RunOutput run;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (lines.eof()) break;  // the last line without its end: cut by the kill
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "rec") {
            std::uint64_t seq = 0;
            std::string id;
            if (words >> seq >> id) run.recorded[seq] = id;
        } else if (word == "stored") {
            words >> run.stored;
        }
    }
    return run;
}

class TrackingKillProof : public TrackingTest {};

TEST_F(TrackingKillProof, EveryEventStoredBeforeAKillReachesTheHostOnceAndNoSequenceNumberIsGivenTwice) {
    StartBackend();
    // One lost answer on the way: the host stores a batch the process never hears of.
    Faults({{{"path", "/v1/gm/events"}, {"dropAfterHandler", true}, {"times", 1}}});
    const std::string store = (scratch.Path() / "child-prefs.db").string();
    const std::string resources = (scratch.Path() / "resources").string();
    const TestSupport::KillHarness recorder(std::vector<std::string>{TRACKING_KILL_CHILD, store, resources, "record"});

    std::mt19937 random(20261227);
    std::uniform_int_distribution<int> moment(20, 500);
    std::map<std::uint64_t, std::string> everyRecorded;
    std::set<std::string> mustArrive;
    int killed = 0;
    for (int run = 0; run < 100; ++run) {
        std::string output;
        killed += recorder.KillAfterOutput("rec ", std::chrono::milliseconds(moment(random)), 60s, &output).Killed();
        const RunOutput parsed = Parse(output);
        for (const auto& [seq, id] : parsed.recorded) {
            const auto [at, added] = everyRecorded.emplace(seq, id);
            EXPECT_TRUE(added || at->second == id) << "sequence number " << seq << " given twice, in run " << run;
            if (seq <= parsed.stored) mustArrive.insert(id);
        }
    }
    EXPECT_EQ(killed, 100);
    ASSERT_GT(mustArrive.size(), 100u) << "the runs stored too little to prove anything";

    std::string output;
    const TestSupport::KillHarness drain(std::vector<std::string>{TRACKING_KILL_CHILD, store, resources, "drain"});
    ASSERT_TRUE(drain.RunToEnd(&output).Exited()) << output;

    const nlohmann::json inbox = Inbox();
    std::set<std::string> arrived;
    std::map<std::uint64_t, std::string> seqs;
    for (const auto& ev : inbox["events"]) {
        const std::string id = ev["eventId"];
        if (ev["eventName"] != "numbered") continue;
        arrived.insert(id);
        const auto [at, added] = seqs.emplace(ev["seq"].get<std::uint64_t>(), id);
        EXPECT_TRUE(added) << "sequence number " << at->first << " belongs to " << at->second << " and " << id;
    }
    std::size_t missing = 0;
    for (const auto& id : mustArrive) missing += !arrived.contains(id);
    EXPECT_EQ(missing, 0u) << "of " << mustArrive.size() << " stored events";
    EXPECT_GT(inbox["duplicates"].get<int>(), 0) << "the lost answer's batch came twice";
}

}  // namespace
}  // namespace TrackingTesting
