// Kill proof of the purchase journal: a process runs purchase lifecycles
// against a store file, committing each step, and is killed with SIGKILL at
// random moments, during writes. The journal read back after the restart is
// whole and is the state of the last step the process reported committed, or
// of the step it was committing; the revenue staged with the VERIFIED mark
// always matches the journal. The sixteen random kills are four slices of
// four that ctest runs side by side.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>

#include "PurchaseJournalTestSupport.h"
#include "tests/Support/KillHarness.h"

namespace PurchaseTesting {
namespace {

const std::string RevenueKey = "test_revenue_cents";

// Step k of the script: two lanes take turns, each running one purchase at a
// time through prepare, verify start, verified (with its revenue), fulfilled
// and the confirm's removal. Receipts are a few kilobytes, so a commit takes
// long enough to be killed in the middle.
JournalCommit Step(UnfulfilledPayments& journal, long long k, const std::function<void()>& whileStaging = {}) {
    const long long lane = k % 2, laneStep = k / 2, round = laneStep / 5;
    const std::string product = "lane" + std::to_string(lane) + ".p" + std::to_string(round % 3);
    const std::string transaction = "GPA." + std::to_string(lane) + "." + std::to_string(round);
    switch (laneStep % 5) {
        case 0:
            return journal.Prepared(product, "pay-" + transaction, "game." + product, "round " + std::to_string(round));
        case 1: return journal.MarkBeforeVerified(product, transaction, std::string(4096, 'r') + transaction);
        case 2:
            return journal.MarkVerified(product, transaction, std::nullopt, [&] {
                Engine::Prefs::SetInt(RevenueKey, Engine::Prefs::GetInt(RevenueKey) + 100 + static_cast<int>(round));
                if (whileStaging) whileStaging();
            });
        case 3: return journal.MarkFulfilled(product);
        default: return journal.RemoveConfirmed(product);
    }
}

struct Snapshot {
    std::string journal;
    int revenue = 0;
    bool operator==(const Snapshot&) const = default;
};

// The state after steps 0..k (none run for k = -1), replayed in memory.
Snapshot Expected(long long k) {
    Engine::Prefs::ResetForTests();
    Engine::Console::SetEcho(false);  // the replay's failed commits are no news
    UnfulfilledPayments journal;
    for (long long i = 0; i <= k; ++i) (void)Step(journal, i);  // in memory: every commit answers Failed
    Snapshot state{journal.ToJson(), Engine::Prefs::GetInt(RevenueKey)};
    Engine::Prefs::ResetForTests();
    Engine::Console::SetEcho(true);
    return state;
}

class PurchaseJournalKillProof : public PurchaseJournalTest {
protected:
    // Each child opens the store itself; the parent holds no connection
    // across the fork.
    void SetUp() override { Reset(); }
};

constexpr int Slices = 4, RunsPerSlice = 4;

class PurchaseJournalKillSlice : public PurchaseJournalKillProof, public ::testing::WithParamInterface<int> {};

TEST_P(PurchaseJournalKillSlice, TheJournalReadsBackWholeAtTheLastCommittedStepAfterRandomKills) {
    std::mt19937 random(20261227 + GetParam());
    std::uniform_int_distribution<int> delayMs(5, 400);
    for (int run = 0; run < RunsPerSlice; ++run) {
        const std::filesystem::path file = folder / ("prefs-" + std::to_string(run) + ".db");
        const TestSupport::KillHarness harness([&] {
            Engine::Console::SetEcho(false);
            Engine::Prefs::Open(file);
            UnfulfilledPayments journal;
            journal.Load();
            for (long long k = 0;; ++k) {
                if (Step(journal, k) != JournalCommit::Committed) return 3;
                std::printf("committed %lld\n", k);
                std::fflush(stdout);
            }
        });
        std::string output;
        const auto exit = harness.KillAfter(std::chrono::milliseconds(delayMs(random)), &output);
        ASSERT_TRUE(exit.Killed()) << output;
        const long long last = TestSupport::LastValue(output, "committed");

        // The restart.
        Engine::Prefs::Open(file);
        UnfulfilledPayments journal;
        journal.Load();
        const Snapshot found{journal.ToJson(), Engine::Prefs::GetInt(RevenueKey)};
        EXPECT_FALSE(Engine::Prefs::HasKey(AsideKey)) << "run " << run;
        Engine::Prefs::ResetForTests();

        const Snapshot committed = Expected(last), committing = Expected(last + 1);
        EXPECT_TRUE(found == committed || found == committing)
            << "run " << run << " killed after step " << last << "\nfound     " << found.journal << " revenue "
            << found.revenue << "\ncommitted " << committed.journal << " revenue " << committed.revenue;
    }
}

TEST_F(PurchaseJournalKillProof, AKillWhileTheRevenueIsStagedLosesBothTheMarkAndTheRevenue) {
    const std::filesystem::path file = folder / "prefs.db";
    const TestSupport::KillHarness harness([&] {
        Engine::Console::SetEcho(false);
        Engine::Prefs::Open(file);
        UnfulfilledPayments journal;
        for (long long k = 0;; ++k)
            if (Step(journal, k, [] {
                    std::printf("staging\n");
                    std::fflush(stdout);
                    for (;;) ::pause();  // killed here
                }) != JournalCommit::Committed)
                return 3;
    });
    std::string output;
    ASSERT_TRUE(harness.KillAtOutput("staging\n", &output).Killed()) << output;

    Engine::Prefs::Open(file);
    UnfulfilledPayments journal;
    journal.Load();
    const Snapshot found{journal.ToJson(), Engine::Prefs::GetInt(RevenueKey)};
    Engine::Prefs::ResetForTests();
    EXPECT_EQ(journal.Find("lane0.p0")->Status, PaymentStatus::BEFORE_VERIFIED);
    EXPECT_EQ(found, Expected(3));  // lane 0's verified mark is step 4
}

INSTANTIATE_TEST_SUITE_P(Slices, PurchaseJournalKillSlice, ::testing::Range(0, Slices));

}  // namespace
}  // namespace PurchaseTesting
