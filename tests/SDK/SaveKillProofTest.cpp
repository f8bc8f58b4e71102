// Kill proofs of the player save: the process is killed with SIGKILL at
// chosen or random moments and started again on the same store file. The
// proofs of a hundred kills are four slices of 25 that ctest runs side by
// side, each on a store of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Engine/Core/File.h"
#include "SaveTestSupport.h"
#include "tests/Support/KillHarness.h"

namespace SaveTesting {
namespace {

class SaveKillProof : public SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        // Each child opens the store itself; the parent holds no connection
        // across the fork.
        Engine::Prefs::ResetForTests();
    }

    // What a restarted process finds in the store, read by the parent.
    void OpenStoreAsParent() {
        Engine::Prefs::ResetForTests();
        Engine::Prefs::Open(PrefsFile());
    }
};

TEST_F(SaveKillProof, RunOnceNeverRunsAgainOnceItAnswered) {
    const std::filesystem::path runs = folder / "runs";
    const TestSupport::KillHarness harness([&] {
        StartProcess(PrefsFile());
        const bool answered = InstalledStorage()->RunOnce([&] {
            const int file = ::open(runs.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            (void)!::write(file, "ran\n", 4);
            ::fsync(file);
            ::close(file);
        });
        std::printf("answered %d\n", answered ? 1 : 0);
        std::fflush(stdout);
        for (;;) ::pause();  // killed here
        return 0;
    });
    std::string output;
    EXPECT_TRUE(harness.KillAtOutput("answered 1\n", &output).Killed()) << output;
    EXPECT_TRUE(harness.KillAtOutput("answered 0\n", &output).Killed()) << output;

    EXPECT_EQ(Engine::File::ReadFile(runs).value_or(""), "ran\n");
}

// The number of complete "ran" lines the actions wrote to `runs`.
int Runs(const std::filesystem::path& runs) {
    std::ifstream in(runs);
    int count = 0;
    for (std::string line; std::getline(in, line);) count += line == "ran";
    return count;
}

void AppendRan(const std::filesystem::path& runs) {
    const int file = ::open(runs.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    (void)!::write(file, "ran\n", 4);
    ::fsync(file);
    ::close(file);
}

constexpr int Slices = 4, RunsPerSlice = 25;

class SaveKillProofSlice : public SaveKillProof, public ::testing::WithParamInterface<int> {};

// On the shell's schedule: the full initialisation, RunOnce with a section
// change, the profile's per-frame check with forced and interval saves, and
// a normal quit in every fifth run; killed at random moments from the start.
TEST_P(SaveKillProofSlice, ACounterSurvivesAHundredRandomKillsAtLeastAtItsLastReportedSave) {
    int quitAt = -1;  // the frame at which the next run quits; set before each fork
    const TestSupport::KillHarness harness([&] {
        StartProcess(PrefsFile());
        auto progress = std::make_shared<Progress>();
        InstalledStorage()->InitializeStorage({progress}, true);
        std::printf("loaded %lld\n", static_cast<long long>(progress->Counter()));
        std::fflush(stdout);
        InstalledStorage()->RunOnce([&] { progress->SetName("once"); });
        const auto profile = InstalledProfile();
        profile->SetSaveToDiskInterval(0.05f);  // the interval save every few frames, not once a minute
        for (int frame = 0;; ++frame) {
            if (frame == quitAt) {
                Engine::Application::Quit();
                Engine::Application::Shutdown();  // the profile saves at quit
                if (!profile->IsSavePending()) std::printf("saved %lld\n", static_cast<long long>(progress->Counter()));
                return 0;
            }
            progress->SetCounter(progress->Counter() + 1);
            const bool forced = frame % 4 == 3;
            if (forced) profile->ForceSaveToDisk();
            Engine::Application::StepFrame(0.016f);  // the per-frame check saves
            if (forced && !profile->IsSavePending()) {
                std::printf("saved %lld\n", static_cast<long long>(progress->Counter()));
                std::fflush(stdout);
            }
        }
        return 0;
    });

    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMs(0, 80), quitFrame(0, 15);
    long long lastSaved = 0;  // the highest value whose save reported success
    int killedAfterSaving = 0, quits = 0;
    for (int run = 0; run < RunsPerSlice; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        quitAt = run % 5 == 4 ? quitFrame(random) : -1;
        std::string output;
        const TestSupport::ChildExit exit = harness.KillAfter(std::chrono::milliseconds(delayMs(random)), &output);
        ASSERT_TRUE(exit.Killed() || (quitAt >= 0 && exit.Exited())) << "the child ended on its own:\n" << output;
        quits += exit.Exited();

        const long long loaded = TestSupport::LastValue(output, "loaded");
        if (loaded >= 0) {
            EXPECT_GE(loaded, lastSaved) << "the restart loaded less than the last reported save";
        }
        const long long saved = TestSupport::LastValue(output, "saved");
        if (saved >= 0) {
            lastSaved = saved;
            killedAfterSaving += exit.Killed();
        }

        OpenStoreAsParent();
        EXPECT_FALSE(Engine::Prefs::HasKey(std::string(Save::UserProfile::unreadableStorageKey)))
            << "the reset path ran";
        if (Engine::Prefs::HasKey(std::string(Save::UserProfile::storageKey))) {
            nlohmann::json document;
            ASSERT_NO_THROW(document = StoredDocument()) << "the record does not decipher";
            EXPECT_GE(document["Progress"]["counter"].get<long long>(), lastSaved);
            if (Engine::Prefs::HasKey("RunOnce")) {
                EXPECT_EQ(document["Progress"]["name"], "once") << "the one-time flag without its change";
            }
        } else {
            EXPECT_EQ(lastSaved, 0) << "a reported save is gone";
            EXPECT_FALSE(Engine::Prefs::HasKey("RunOnce")) << "the one-time flag without its change";
        }
        Engine::Prefs::ResetForTests();
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(killedAfterSaving, 10 / Slices) << "too few runs reached a save; the kills came too early";
    EXPECT_GT(quits, 0) << "no run reached its quit";
}

// The number of commits wholly written to the store's write-ahead log: each
// ends with a frame whose header holds the database's size after it. A kill
// once the frame is written leaves the commit in place; the next start
// recovers it from the log.
int LogCommits(const std::filesystem::path& store) {
    std::ifstream log(store.string() + "-wal", std::ios::binary);
    unsigned char header[32];
    if (!log.read(reinterpret_cast<char*>(header), sizeof header)) return 0;
    const auto word = [](const unsigned char* at) {
        return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 | at[3];
    };
    std::vector<char> page(word(header + 8));
    int commits = 0;
    for (unsigned char frame[24]; log.read(reinterpret_cast<char*>(frame), sizeof frame) &&
                                  log.read(page.data(), static_cast<std::streamsize>(page.size()));) {
        const bool current = word(frame + 8) == word(header + 16) && word(frame + 12) == word(header + 20);
        commits += current && word(frame + 4) != 0;
    }
    return commits;
}

// RunOnce of a full storage, on a fresh installation each time, killed right
// after the first commit that follows its start, or 0 to 12 ms after its
// start: its flag never stands without the action's change, a start that
// finds the flag never runs the action again, and one that does not find it
// runs it again.
TEST_P(SaveKillProofSlice, RunOnceWithASectionChangeNeverLeavesItsFlagWithoutTheChange) {
    const std::filesystem::path runs = folder / "runs";
    const TestSupport::KillHarness harness([&] {
        StartProcess(PrefsFile());
        auto progress = std::make_shared<Progress>();
        InstalledStorage()->InitializeStorage({progress}, true);
        std::printf("running\n");
        std::fflush(stdout);
        const bool answered = InstalledStorage()->RunOnce([&] {
            progress->SetName("once");
            AppendRan(runs);
        });
        std::printf("answered %d\nready\n", answered ? 1 : 0);
        std::fflush(stdout);
        for (;;) ::pause();  // killed here
        return 0;
    });

    std::mt19937 random(20260131 + GetParam());
    std::uniform_int_distribution<int> delayMs(0, 12);
    int flagged = 0;
    for (int run = 0; run < RunsPerSlice; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(PrefsFile().string() + suffix);
        std::filesystem::remove(runs);
        std::string output;
        if (run % 2 == 0) {
            TestSupport::Child child = harness.Start();
            ASSERT_TRUE(child.WaitForOutput("running\n")) << child.Output();
            // The commit may have come before the log was read: then the
            // kill comes once the child is ready.
            const int before = LogCommits(PrefsFile());
            child.WaitUntil([&] {
                return LogCommits(PrefsFile()) > before || child.Output().find("ready\n") != std::string::npos;
            });
            child.Kill();
            child.Wait();
        } else {
            harness.KillAfterOutput("running\n", std::chrono::milliseconds(delayMs(random)), &output);
        }

        OpenStoreAsParent();
        const bool flag = Engine::Prefs::HasKey("RunOnce");
        if (flag) {
            ++flagged;
            ASSERT_TRUE(Engine::Prefs::HasKey(std::string(Save::UserProfile::storageKey)));
            EXPECT_EQ(StoredDocument()["Progress"]["name"], "once") << "the flag without the action's change";
        }
        Engine::Prefs::ResetForTests();

        const int ranBefore = Runs(runs);
        harness.KillAtOutput("ready\n", &output);  // the next start
        EXPECT_EQ(TestSupport::LastValue(output, "answered"), flag ? 0 : 1)
            << "the next start, with the flag " << (flag ? "stored" : "not stored");
        if (flag) {
            EXPECT_EQ(Runs(runs), ranBefore) << "the action ran again";
        }
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(flagged, 0) << "no run committed its flag before the kill";
}

INSTANTIATE_TEST_SUITE_P(Slices, SaveKillProofSlice, ::testing::Range(0, Slices));

}  // namespace
}  // namespace SaveTesting
