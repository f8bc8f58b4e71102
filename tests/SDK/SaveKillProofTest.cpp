// Kill proofs of the player save: the process is killed with SIGKILL at
// chosen or random moments and started again on the same store file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "SaveTestSupport.h"
#include "tests/Support/KillHarness.h"

namespace SaveTesting {
namespace {

using namespace std::chrono_literals;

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

// The value of the last complete "<label> <n>" line of `output`, or -1.
long long LastValue(const std::string& output, const std::string& label) {
    long long last = -1;
    std::size_t at = 0;
    const std::string prefix = label + " ";
    while ((at = output.find(prefix, at)) != std::string::npos) {
        const std::size_t end = output.find('\n', at);
        if (end == std::string::npos) break;  // cut by the kill
        last = std::stoll(output.substr(at + prefix.size(), end - at - prefix.size()));
        at = end;
    }
    return last;
}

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
        for (;;) std::this_thread::sleep_for(1s);  // killed here
        return 0;
    });
    std::string output;
    EXPECT_TRUE(harness.KillAtOutput("answered 1\n", 10s, &output).Killed()) << output;
    EXPECT_TRUE(harness.KillAtOutput("answered 0\n", 10s, &output).Killed()) << output;

    std::ifstream ran(runs);
    const std::string lines((std::istreambuf_iterator<char>(ran)), std::istreambuf_iterator<char>());
    EXPECT_EQ(lines, "ran\n");
}

TEST_F(SaveKillProof, ACounterSurvivesAHundredRandomKillsAtLeastAtItsLastReportedSave) {
    // Bumps the counter every frame, saves every fourth frame and reports
    // each save that reported success, until it is killed.
    const TestSupport::KillHarness harness([&] {
        StartProcess(PrefsFile());
        auto progress = std::make_shared<Progress>();
        InstalledStorage()->InitializeStorage({progress}, true);
        std::printf("loaded %lld\n", static_cast<long long>(progress->Counter()));
        std::fflush(stdout);
        const auto profile = InstalledProfile();
        for (int frame = 0;; ++frame) {
            progress->SetCounter(progress->Counter() + 1);
            if (frame % 4 == 3 && profile->SaveToLocal()) {
                std::printf("saved %lld\n", static_cast<long long>(progress->Counter()));
                std::fflush(stdout);
            }
            Engine::Application::StepFrame(0.016f);
        }
        return 0;
    });

    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMs(0, 60);
    long long lastSaved = 0;  // the highest value whose save reported success
    int killedAfterSaving = 0;
    for (int run = 0; run < 100; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        std::string output;
        const TestSupport::ChildExit exit = harness.KillAfter(std::chrono::milliseconds(delayMs(random)), &output);
        ASSERT_TRUE(exit.Killed()) << "the child ended on its own:\n" << output;

        const long long loaded = LastValue(output, "loaded");
        if (loaded >= 0) {
            EXPECT_GE(loaded, lastSaved) << "the restart loaded less than the last reported save";
        }
        const long long saved = LastValue(output, "saved");
        if (saved >= 0) {
            lastSaved = saved;
            ++killedAfterSaving;
        }

        OpenStoreAsParent();
        EXPECT_FALSE(Engine::Prefs::HasKey(std::string(Save::UserProfile::unreadableStorageKey)))
            << "the reset path ran";
        if (Engine::Prefs::HasKey(std::string(Save::UserProfile::storageKey))) {
            nlohmann::json document;
            ASSERT_NO_THROW(document = StoredDocument()) << "the record does not decipher";
            EXPECT_GE(document["Progress"]["counter"].get<long long>(), lastSaved);
        } else {
            EXPECT_EQ(lastSaved, 0) << "a reported save is gone";
        }
        Engine::Prefs::ResetForTests();
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(killedAfterSaving, 10) << "too few runs reached a save; the kills came too early";
}

}  // namespace
}  // namespace SaveTesting
