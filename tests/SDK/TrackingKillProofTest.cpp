// Kill proof of the analytics queue on the shell's schedule: a process that
// launches the tracking module (its launch count and "app_launch"), records
// numbered events and steps frames is killed with SIGKILL at random moments
// from its start, right after its first commit or after its first event, or
// quits normally (killed on the way in some runs), and is started again on
// the same store file. At the end the development host holds every event
// that reached the store before its kill, each once by event id, and every
// quit's "app_close"; no sequence number names two events; and every launch
// count the store held has exactly one "app_launch" at the host.
//
// The hundred runs are ten slices of ten that ctest runs side by side, each
// with its own store, host, inbox and lost answer, and its own moments.
#include <gtest/gtest.h>

#include <filesystem>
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
    bool quit = false;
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
        } else if (word == "quit") {
            run.quit = true;
        }
    }
    return run;
}

// When the store's write-ahead log, where every commit goes first, was last written.
std::filesystem::file_time_type LogWritten(const std::string& store) {
    std::error_code error;
    const auto time = std::filesystem::last_write_time(store + "-wal", error);
    return error ? std::filesystem::file_time_type() : time;
}

constexpr int Slices = 10, RunsPerSlice = 10;

class TrackingKillProof : public TrackingTest, public ::testing::WithParamInterface<int> {
protected:
    // The launch count the child's store file holds now (0 when none).
    int StoredLaunchCount(const std::string& store) {
        Engine::Prefs::ResetForTests();
        Engine::Prefs::Open(store);
        const int count = Engine::Prefs::GetInt("bi_app_launch_count", 0);
        Engine::Prefs::ResetForTests();
        Engine::Prefs::Open(PrefsFile());
        return count;
    }
};

TEST_P(TrackingKillProof, EveryStoredEventAndEveryStoredLaunchReachTheHostOnceAndNoSequenceNumberIsGivenTwice) {
    StartBackend();
    // One lost answer on the way: the host stores a batch the process never hears of.
    Faults({{{"path", "/v1/gm/events"}, {"dropAfterHandler", true}, {"times", 1}}});
    const std::string store = (scratch.Path() / "child-prefs.db").string();
    const std::string resources = (scratch.Path() / "resources").string();
    auto child = [&](std::vector<std::string> extra) {
        std::vector<std::string> argv{TRACKING_KILL_CHILD, store, resources};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return TestSupport::KillHarness(argv);
    };

    std::mt19937 random(20261227 + GetParam());
    std::uniform_int_distribution<int> fromStart(0, 400), afterFirstEvent(20, 500), quitFrame(1, 40);
    std::map<std::uint64_t, std::string> everyRecorded;
    std::set<std::string> mustArrive;
    std::set<int> storedLaunches;
    int quits = 0;
    for (int run = 0; run < RunsPerSlice; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        std::string output;
        switch (run % 10 == 9 ? 5 : run % 5) {
            case 0:  // from the process's start: the launch itself is cut
                child({"record"}).KillAfter(std::chrono::milliseconds(fromStart(random)), &output);
                break;
            case 1: {  // right after the process's first commit: in the launch step
                const auto before = LogWritten(store);
                child({"record"}).KillWhen([&] { return LogWritten(store) != before; }, &output);
                break;
            }
            case 4:  // a normal quit
                EXPECT_TRUE(child({"record", std::to_string(quitFrame(random))}).RunToEnd(&output).Exited()) << output;
                break;
            case 5:  // a kill on the way to a quit or inside it
                child({"record", std::to_string(quitFrame(random))})
                    .KillAfter(std::chrono::milliseconds(afterFirstEvent(random)), &output);
                break;
            default:
                child({"record"}).KillAfterOutput("rec ", std::chrono::milliseconds(afterFirstEvent(random)), &output);
        }
        const RunOutput parsed = Parse(output);
        quits += parsed.quit;
        for (const auto& [seq, id] : parsed.recorded) {
            const auto [at, added] = everyRecorded.emplace(seq, id);
            EXPECT_TRUE(added || at->second == id) << "sequence number " << seq << " given twice";
            if (seq <= parsed.stored) mustArrive.insert(id);
        }
        if (const int launches = StoredLaunchCount(store); launches > 0) storedLaunches.insert(launches);
    }
    ASSERT_GT(mustArrive.size(), std::size_t{RunsPerSlice}) << "the runs stored too little to prove anything";

    std::string output;
    ASSERT_TRUE(child({"drain"}).RunToEnd(&output).Exited()) << output;

    const nlohmann::json inbox = Inbox();
    std::set<std::string> arrived;
    std::map<std::uint64_t, std::string> seqs;
    std::map<int, int> launchEvents;  // enter_count -> events
    int closes = 0;
    for (const auto& ev : inbox["events"]) {
        const std::string id = ev["eventId"];
        arrived.insert(id);
        const auto [at, added] = seqs.emplace(ev["seq"].get<std::uint64_t>(), id);
        EXPECT_TRUE(added) << "sequence number " << at->first << " belongs to " << at->second << " and " << id;
        if (ev["eventName"] == "app_launch") ++launchEvents[ev["properties"]["enter_count"].get<int>()];
        closes += ev["eventName"] == "app_close";
    }
    std::size_t missing = 0;
    for (const auto& id : mustArrive) missing += !arrived.contains(id);
    EXPECT_EQ(missing, 0u) << "of " << mustArrive.size() << " stored events";
    for (const int launches : storedLaunches)
        EXPECT_EQ(launchEvents[launches], 1) << "the stored launch count " << launches << " and its app_launch";
    EXPECT_GE(closes, quits) << "every quit's app_close";
    EXPECT_GT(inbox["duplicates"].get<int>(), 0) << "the lost answer's batch came twice";
}

INSTANTIATE_TEST_SUITE_P(Slices, TrackingKillProof, ::testing::Range(0, Slices));

}  // namespace
}  // namespace TrackingTesting
