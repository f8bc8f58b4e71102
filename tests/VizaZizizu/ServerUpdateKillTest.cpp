// A server update killed part-way leaves a sound database holding the whole
// update or none of it.
#include <random>

#include "VizaZizizuTestSupport.h"
#include "tests/Support/KillHarness.h"

using namespace VizaZizizuTesting;

namespace {

// Checks that a server update is atomic by killing a forked child while it writes. The child
// applies numbered generations without end, each setting all 300 parameters to its number, and
// prints a line after each. The parent waits for such a line, kills the child after a short random
// delay, and opens the same database itself. Since all rows of a generation hold the same number,
// two different numbers among them mean that part of an update was kept.
constexpr int Topics = 3;
constexpr int ParamsPerTopic = 100;

std::string ParamName(int index) { return "p" + std::to_string(index); }

// Every parameter of every topic set to `generation`.
VZ::DMGetParamsResponse Generation(int generation) {
    nlohmann::json params = nlohmann::json::object();
    for (int topic = 0; topic < Topics; ++topic) {
        nlohmann::json schema = nlohmann::json::object(), values = nlohmann::json::object();
        for (int i = 0; i < ParamsPerTopic; ++i) {
            schema[ParamName(i)] = 3;
            values[ParamName(i)] = generation;
        }
        params["topic" + std::to_string(topic)] = {{"schema", schema}, {"values", values}};
    }
    return Config({{"params", params}});
}

// Applies generation after generation, printing each one once committed.
int ApplyUpdatesForever(const std::filesystem::path& dataDir, int firstGeneration) {
    // The child sets up the application on the parent's data folder, so both use the same database
    // file.
    Engine::ApplicationInfo info;
    info.PersistentDataPath = dataDir.string();
    Engine::Application::ResetForTests(info);
    VZ::VizaZizizu& store = VZ::VizaZizizu::Instance();
    store.Initialize(AppId, Generation(0), Secret);
    for (int generation = firstGeneration;; ++generation) {
        store.ProcessServerConfig(Generation(generation));
        std::printf("committed %d\n", generation);
        // Flushed at once, because the parent waits for this line and a kill would lose anything
        // still buffered.
        std::fflush(stdout);
    }
}

}  // namespace

TEST_F(StoreTest, AServerUpdateKilledMidwayLeavesAllRowsOldOrAllNew) {
    std::mt19937 random(std::random_device{}());
    for (int round = 1; round <= 10; ++round) {
        // Rounds start 1,000 apart, so a number read in round 2 (2000 and up) cannot be a leftover
        // of round 1.
        const int first = round * 1000;
        TestSupport::Child child = TestSupport::Child::Fork([&] { return ApplyUpdatesForever(data.Path(), first); });
        ASSERT_TRUE(child.WaitForOutput("committed " + std::to_string(first + 1) + "\n")) << child.Output();
        child.WaitFor(std::chrono::milliseconds(random() % 30));  // a random moment of its next update
        child.Kill();
        ASSERT_TRUE(child.Wait().Killed());

        {
            // Opened directly first, so that SQLite recovers the file and checks it before the
            // store can rebuild anything.
            SQLite::Database db(DatabaseFile().string(), SQLite::OPEN_READWRITE);
            EXPECT_EQ(db.execAndGet("PRAGMA integrity_check").getString(), "ok") << "round " << round;
        }
        Restart();
        VZ::VizaZizizu& store = Initialized(Generation(0));
        // Any row would do as the reference. The fallback -1 is no generation, so a lost row fails
        // the comparison.
        const int seen = store.GetParamValue<int>("topic0", ParamName(0), -1);
        EXPECT_GE(seen, first + 1) << "a committed update survives";
        int mixed = 0;
        for (int topic = 0; topic < Topics; ++topic) {
            for (int i = 0; i < ParamsPerTopic; ++i) {
                if (store.GetParamValue<int>("topic" + std::to_string(topic), ParamName(i), -1) != seen) ++mixed;
            }
        }
        EXPECT_EQ(mixed, 0) << "round " << round << ": rows of two updates";
        EXPECT_FALSE(console.Contains("Tampering or corruption detected"));
    }
}
