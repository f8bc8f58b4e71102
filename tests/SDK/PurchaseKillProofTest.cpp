// Kill proof of the purchase flow: a process buying one product against the
// development host and the store stand-in kills itself with SIGKILL at a
// purchase step, is started again on the same data folder, and recovers what
// the journal holds. Whatever the step, at the end every store transaction
// was granted by the backend exactly once, confirmed to the store exactly
// once, its revenue is in the save once, and the journal is empty.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/Programs/PurchaseKillChild/PurchaseKillChild.h"
#include "tests/Support/DevHostClient.h"
#include "tests/Support/KillHarness.h"
#include "tests/Support/ScratchDir.h"
#include "tools/devhost/DevHost.h"
#include "tools/devhost/EmulatedBackend.h"

namespace {

// The lines of one run that start with `word`, without it.
std::vector<std::string> Lines(const std::string& output, const std::string& word) {
    std::vector<std::string> found;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind(word + " ", 0) == 0) found.push_back(line.substr(word.size() + 1));
    return found;
}

class PurchaseKillProof : public ::testing::Test {
protected:
    void SetUp() override {
        backend.Install(host);
        DevHostTool::DevHostConfig config;
        config.secrets = {{"backend", PurchaseKill::Secret}, {"experiment", "experiment-secret"}};
        host.Start(config);
        client = std::make_unique<httplib::Client>("127.0.0.1", host.Port());
    }

    TestSupport::KillHarness Child(const std::vector<std::string>& mode) const {
        std::vector<std::string> argv{PURCHASE_KILL_CHILD, folder.Path().string(), host.BaseUrl()};
        argv.insert(argv.end(), mode.begin(), mode.end());
        return TestSupport::KillHarness(argv);
    }
    TestSupport::ChildExit Run(const std::vector<std::string>& mode, std::string* output) const {
        return Child(mode).RunToEnd(output);
    }
    // A run that must end by itself, cleanly; its output.
    std::string RunClean(const std::vector<std::string>& mode) {
        std::string output;
        const TestSupport::ChildExit exit = Run(mode, &output);
        EXPECT_TRUE(exit.Exited()) << mode[0] << " ended with signal " << exit.signal << " code " << exit.code << ":\n"
                                   << output;
        return output;
    }

    nlohmann::json State() { return TestSupport::DevHostState(*client); }
    int Control(const nlohmann::json& command) { return TestSupport::DevHostControl(*client, command); }

    nlohmann::json StoreFile() const {
        std::ifstream stream(folder.Path() / PurchaseKill::StoreFile);
        return stream ? nlohmann::json::parse(stream) : nlohmann::json{{"transactions", nlohmann::json::array()}};
    }
    // The store's file with every transaction open again, as a store that
    // delivers a purchase once more.
    void ReopenStoreTransactions() const {
        nlohmann::json file = StoreFile();
        for (auto& transaction : file["transactions"]) transaction["confirmed"] = false;
        std::ofstream(folder.Path() / PurchaseKill::StoreFile, std::ios::trunc) << file.dump(1);
    }

    // The invariant over `transactions` store purchases: each granted once
    // under its purchase token and confirmed once, nothing else granted, the
    // revenue in the save counted once for each (or as `revenue` says: "<count>
    // <cents>"), the journal empty, no transaction left open.
    void ExpectEachPurchaseGrantedConfirmedAndCountedOnce(std::size_t transactions, bool reopened = false,
                                                          std::string revenue = "") {
        const nlohmann::json store = StoreFile();
        ASSERT_EQ(store["transactions"].size(), transactions) << store.dump(1);
        const nlohmann::json byToken = State()["payments"]["grantsByToken"];
        EXPECT_EQ(byToken.size(), transactions) << byToken.dump();
        for (const auto& transaction : store["transactions"]) {
            const std::string token = transaction["transactionId"];
            EXPECT_EQ(byToken.value(token, nlohmann::json::array()).size(), 1u) << "grants of a purchase token";
            // A transaction the test opened again is closed once more after
            // the backend refused its used token: that confirm comes on top.
            EXPECT_EQ(transaction["confirms"], reopened ? 2 : 1) << "store confirms of a transaction";
            EXPECT_EQ(transaction["confirmed"], true) << "an unconfirmed transaction is left";
        }
        const std::string report = RunClean({"report"});
        if (revenue.empty())
            revenue = std::to_string(transactions) + " " + std::to_string(transactions * PurchaseKill::PriceUsCents);
        EXPECT_EQ(Lines(report, "revenue"), std::vector<std::string>{revenue});
        EXPECT_EQ(Lines(report, "journal"), std::vector<std::string>{"0"});
    }

    TestSupport::ScratchDir folder{"purchase-kill"};
    DevHostTool::EmulatedBackend backend{{{PurchaseKill::ProductId, PurchaseKill::PriceUs}}};
    DevHostTool::DevHost host;  // after the backend: stops before it goes
    std::unique_ptr<httplib::Client> client;
};

TEST_F(PurchaseKillProof, AnUninterruptedPurchaseIsGrantedConfirmedAndCountedOnce) {
    const std::string output = RunClean({"buy", "end"});
    EXPECT_EQ(Lines(output, "bought"), std::vector<std::string>{"1 7"}) << output;
    std::vector<std::string> steps = Lines(output, "step");
    std::vector<std::string> flow;
    for (const auto& [step, name] : PurchaseKill::Steps) flow.push_back(name);
    EXPECT_EQ(steps, flow) << "every step once, in the flow's order";
    ExpectEachPurchaseGrantedConfirmedAndCountedOnce(1);
}

class PurchaseKillAtStep : public PurchaseKillProof, public ::testing::WithParamInterface<const char*> {};

TEST_P(PurchaseKillAtStep, TheRestartRecoversThePurchaseAndGrantsConfirmsAndCountsItOnce) {
    const std::string step = GetParam();
    std::string output;
    const TestSupport::ChildExit killed = Run({"buy", step}, &output);
    ASSERT_TRUE(killed.Killed()) << "signal " << killed.signal << " code " << killed.code << ":\n" << output;
    ASSERT_FALSE(Lines(output, "step").empty());
    EXPECT_EQ(Lines(output, "step").back(), step) << "killed right at its step";

    const std::string recovered = RunClean({"recover"});
    if (step == "PrepareAnswered") {
        // The store never charged: nothing to recover, and the next purchase
        // of the product goes through.
        EXPECT_TRUE(StoreFile()["transactions"].empty());
        EXPECT_TRUE(State()["payments"]["grants"].empty());
        const std::string bought = RunClean({"buy", "end"});
        EXPECT_EQ(Lines(bought, "bought"), std::vector<std::string>{"1 7"}) << bought;
    }
    ExpectEachPurchaseGrantedConfirmedAndCountedOnce(1);
}

INSTANTIATE_TEST_SUITE_P(EachStep, PurchaseKillAtStep,
                         ::testing::Values("PrepareAnswered", "StoreCharged", "VerifySent", "VerifyAnswered",
                                           "FulfilAnswered", "Confirmed", "BeforeEntryRemoval"),
                         [](const auto& info) { return std::string(info.param); });

// Recovery is killed too: after the purchase's kill, the n-th restart dies at
// the n-th step it reports, until one gets through.
class PurchaseKillDuringRecovery : public PurchaseKillProof, public ::testing::WithParamInterface<const char*> {};

TEST_P(PurchaseKillDuringRecovery, EveryRecoveryStepSurvivesAKillToo) {
    std::string output;
    ASSERT_TRUE(Run({"buy", GetParam()}, &output).Killed()) << output;
    int kills = 0;
    for (int n = 1; n <= 10; ++n) {
        const TestSupport::ChildExit exit = Run({"recover", "#" + std::to_string(n)}, &output);
        ASSERT_TRUE(exit.Killed() || exit.Exited()) << n << ": code " << exit.code << ":\n" << output;
        if (exit.Exited()) break;
        ++kills;
    }
    EXPECT_GT(kills, 1) << "the recovery was killed too seldom to prove anything";
    RunClean({"recover"});
    ExpectEachPurchaseGrantedConfirmedAndCountedOnce(1);
}

INSTANTIATE_TEST_SUITE_P(AfterEachStep, PurchaseKillDuringRecovery,
                         ::testing::Values("StoreCharged", "VerifySent", "VerifyAnswered", "FulfilAnswered"),
                         [](const auto& info) { return std::string(info.param); });

// The backend did the work but its answer is still on the way when the
// process dies: the answer is held back and the child is killed as soon as
// the host's state shows the work done.
struct LostAnswer {
    const char* name;
    const char* path;
    bool (*done)(const nlohmann::json& payments);
};

void PrintTo(const LostAnswer& lost, std::ostream* out) { *out << lost.name; }

class PurchaseKillBeforeAnswer : public PurchaseKillProof, public ::testing::WithParamInterface<LostAnswer> {};

TEST_P(PurchaseKillBeforeAnswer, TheRestartAsksAgainAndNothingIsGrantedOrCountedTwice) {
    const LostAnswer lost = GetParam();
    ASSERT_EQ(Control({{"faults", {{{"path", lost.path}, {"answerDelayMs", 60000}, {"times", 1}}}}}), 200);
    std::string output;
    const TestSupport::ChildExit killed =
        Child({"buy", "end"})
            .KillWhen([&] { return lost.done(State()["payments"]); }, std::chrono::seconds(20), &output);
    ASSERT_TRUE(killed.Killed()) << output;

    RunClean({"recover"});
    ExpectEachPurchaseGrantedConfirmedAndCountedOnce(1);
}

INSTANTIATE_TEST_SUITE_P(EachBackendStep, PurchaseKillBeforeAnswer,
                         ::testing::Values(LostAnswer{"Verify", "/v1/payment/verify",
                                                      [](const nlohmann::json& payments) {
                                                          return !payments["orders"].empty() &&
                                                                 payments["orders"][0]["status"] == "Verified";
                                                      }},
                                           LostAnswer{"Fulfil", "/v1/payment/fulfill",
                                                      [](const nlohmann::json& payments) {
                                                          return !payments["grants"].empty();
                                                      }}),
                         [](const auto& info) { return std::string(info.param.name); });

// What the backend answers decides the revenue, and a kill right after the
// answer was committed neither loses it nor counts it again.
struct VerifyScript {
    const char* name;
    const char* answers;  // the devhost's "verifyAnswers"
    const char* revenue;  // "<count> <cents>" in the save at the end
};

void PrintTo(const VerifyScript& script, std::ostream* out) { *out << script.name; }

class PurchaseKillAfterScriptedVerify : public PurchaseKillProof, public ::testing::WithParamInterface<VerifyScript> {};

TEST_P(PurchaseKillAfterScriptedVerify, TheRevenueIsWhatTheAnswerSaysOnce) {
    ASSERT_EQ(Control({{"verifyAnswers", nlohmann::json::parse(GetParam().answers)}}), 200);
    std::string output;
    ASSERT_TRUE(Run({"buy", "VerifyAnswered"}, &output).Killed()) << output;
    RunClean({"recover"});
    ExpectEachPurchaseGrantedConfirmedAndCountedOnce(1, false, GetParam().revenue);
}

INSTANTIATE_TEST_SUITE_P(EachAnswer, PurchaseKillAfterScriptedVerify,
                         ::testing::Values(
                             // The purchase's four attempts fail; the recovery in the same run verifies.
                             VerifyScript{"FourInternalErrors", R"([{"errCode": "Internal"}, {"errCode": "Internal"},
                                               {"errCode": "Internal"}, {"errCode": "Internal"}])",
                                          "1 499"},
                             VerifyScript{"StatusFailed", R"([{"status": "Failed"}])", "0 0"},
                             VerifyScript{"TestPaymentWithoutPrice", R"([{"isTest": true, "priceUs": ""}])", "1 0"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PurchaseKillProof, BuyingTheProductAgainWhileItsPurchaseIsOpenIsRefusedAndGrantsOnce) {
    std::string output;
    ASSERT_TRUE(Run({"buy", "VerifyAnswered"}, &output).Killed()) << output;

    const std::string again = RunClean({"buy-again"});
    EXPECT_EQ(Lines(again, "bought"), std::vector<std::string>{"0 1"}) << "existing purchase pending:\n" << again;
    ExpectEachPurchaseGrantedConfirmedAndCountedOnce(1);
}

// Kills at random moments instead of at the steps: each run buys (or finds
// the last purchase still open and recovers it) until it dies; whatever the
// moments, every purchase the store charged ends granted, confirmed and
// counted once.
TEST_F(PurchaseKillProof, KillsAtRandomMomentsLeaveEveryPurchaseGrantedConfirmedAndCountedOnce) {
    // The moments spread over an uninterrupted purchase's whole run, start-up
    // included, however slow this build is (a sanitizer build is many times
    // slower than a release build).
    const auto begun = std::chrono::steady_clock::now();
    RunClean({"buy", "end"});
    const auto span = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begun);
    std::mt19937 random(20261227);
    std::uniform_int_distribution<int> moment(static_cast<int>(span.count() / 8), static_cast<int>(span.count()));
    const TestSupport::KillHarness buyer = Child({"buy", "end"});
    int killed = 0;
    for (int run = 0; run < 25; ++run) killed += buyer.KillAfter(std::chrono::milliseconds(moment(random))).Killed();
    EXPECT_GT(killed, 10);

    RunClean({"recover"});
    const std::size_t charged = StoreFile()["transactions"].size();
    EXPECT_GT(charged, 3u) << "too few purchases reached the store to prove anything";
    ExpectEachPurchaseGrantedConfirmedAndCountedOnce(charged);
}

// Two taps on the same product: the second is refused while the first runs
// (duplicate transaction), whichever prepare answers first, and a kill on
// the way changes nothing.
class PurchaseKillDoubleTap : public PurchaseKillProof, public ::testing::WithParamInterface<const char*> {};

TEST_P(PurchaseKillDoubleTap, OneOfTwoTapsBuysAndTheOtherIsRefused) {
    const std::string step = GetParam();
    std::string output;
    const TestSupport::ChildExit exit = Run({"buy-twice", step}, &output);
    if (step == "end") {
        ASSERT_TRUE(exit.Exited()) << output;
        std::vector<std::string> answers = Lines(output, "bought");
        std::sort(answers.begin(), answers.end());
        EXPECT_EQ(answers, (std::vector<std::string>{"0 6", "1 7"})) << output;
    } else {
        ASSERT_TRUE(exit.Killed()) << output;
        RunClean({"recover"});
    }
    ExpectEachPurchaseGrantedConfirmedAndCountedOnce(1);
}

INSTANTIATE_TEST_SUITE_P(KilledOrNot, PurchaseKillDoubleTap,
                         ::testing::Values("end", "StoreCharged", "VerifySent", "FulfilAnswered"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(PurchaseKillProof, AStoreDeliveringAGrantedPurchaseAgainGetsNoSecondGrant) {
    RunClean({"buy", "end"});
    ReopenStoreTransactions();

    const std::string redelivered = RunClean({"recover"});
    // The used token is refused for good; the backend says the purchase's own
    // payment is fulfilled, so the transaction is closed again: no second
    // grant, no second revenue.
    EXPECT_EQ(Lines(redelivered, "recovered"), std::vector<std::string>{"1 7"}) << redelivered;
    const nlohmann::json payments = State()["payments"];
    EXPECT_EQ(payments["orders"].size(), 2u) << "the redelivered purchase was prepared anew";
    ExpectEachPurchaseGrantedConfirmedAndCountedOnce(1, true);
}

// The same redelivery (as after a store confirm that did not take, or a
// journal that had to be set aside): the store transaction must not stay
// open once it is known granted, or the store refuses every later purchase
// of the product as a duplicate transaction.
TEST_F(PurchaseKillProof, AProductWhoseUsedTokenWasRefusedCanBeBoughtAgain) {
    RunClean({"buy", "end"});
    ReopenStoreTransactions();
    RunClean({"recover"});

    const std::string bought = RunClean({"buy", "end"});
    EXPECT_EQ(Lines(bought, "bought"), std::vector<std::string>{"1 7"})
        << "the refused transaction blocks the product:\n"
        << bought;
    const nlohmann::json store = StoreFile();
    ASSERT_EQ(store["transactions"].size(), 2u) << store.dump(1);
    for (const auto& transaction : store["transactions"]) EXPECT_EQ(transaction["confirmed"], true);
    EXPECT_EQ(State()["payments"]["grants"].size(), 2u);
}

}  // namespace
