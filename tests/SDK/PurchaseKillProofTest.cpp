// Kill proof of the purchase flow: a process buying against the development
// host and the store stand-in kills itself with SIGKILL at a purchase step,
// at a random moment or inside a journal commit, is started again on the same
// data folder (or one whose journal was lost), and recovers what the journal
// holds. Whatever the moment, at the end every store transaction was granted
// by the backend exactly once and confirmed to the store exactly once (none
// of these cases leaves one open, which the shell would do only for a
// purchase the backend never granted), its revenue is in the save once (at
// most once where the journal was lost), and the journal holds no entry with
// a receipt.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Prefs/Prefs.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/UnfulfilledPayments.h"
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

enum class Loss { DataCleared, JournalUnreadable };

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

    // The invariant over the `transactions` the store charged: each granted
    // once under its purchase token and confirmed (`confirms` times: once
    // more for a transaction the test reopened), nothing else granted; the
    // save counting each purchase once at its price (or `revenue`, "<count>
    // <cents>"; at most once where the journal was lost, and with it the save
    // or the answer that counted the purchase); the
    // journal without an entry that holds a receipt: a receipt-less PREPARED
    // entry is left only for a payment no store transaction carries (killed
    // between the prepare and the store purchase).
    void ExpectSettled(std::size_t transactions, int confirms = 1, const std::string& revenue = "",
                       bool atMostOnce = false) {
        const nlohmann::json store = StoreFile();
        ASSERT_EQ(store["transactions"].size(), transactions) << store.dump(1);
        const nlohmann::json byToken = State()["payments"]["grantsByToken"];
        EXPECT_EQ(byToken.size(), transactions) << byToken.dump();
        unsigned cents = 0;
        std::vector<std::string> payloads;
        for (const auto& transaction : store["transactions"]) {
            const std::string token = transaction["transactionId"];
            EXPECT_EQ(byToken.value(token, nlohmann::json::array()).size(), 1u) << "grants of a purchase token";
            EXPECT_EQ(transaction["confirms"], confirms) << "store confirms of a transaction";
            EXPECT_EQ(transaction["confirmed"], true) << "an unconfirmed transaction is left";
            cents += transaction["productId"] == PurchaseKill::ProductId ? PurchaseKill::PriceUsCents
                                                                         : PurchaseKill::OtherPriceUsCents;
            payloads.push_back(transaction["payload"]);
        }
        const std::string report = RunClean({"report"});
        const std::vector<std::string> counted = Lines(report, "revenue");
        ASSERT_EQ(counted.size(), 1u) << report;
        if (atMostOnce) {
            unsigned count = 0, countedCents = 0;
            ASSERT_EQ(std::sscanf(counted[0].c_str(), "%u %u", &count, &countedCents), 2) << counted[0];
            EXPECT_LE(count, transactions) << "counted at most once";
            EXPECT_LE(countedCents, cents);
        } else {
            EXPECT_EQ(counted[0],
                      revenue.empty() ? std::to_string(transactions) + " " + std::to_string(cents) : revenue);
        }
        const std::vector<std::string> journal = Lines(report, "journal");
        ASSERT_EQ(journal.size(), 1u) << report;
        std::istringstream entries(journal[0]);
        std::string count, entry;
        entries >> count;
        while (entries >> entry) {
            const std::string payment = entry.substr(entry.find('@') + 1);
            EXPECT_NE(entry.find(":0:no-receipt"), std::string::npos) << "an entry is left: " << entry;
            EXPECT_EQ(std::count(payloads.begin(), payloads.end(), payment), 0) << "its purchase is charged: " << entry;
        }
    }

    // The journal the next run finds: gone with the app's data, or unreadable.
    void Lose(Loss loss) const {
        const std::filesystem::path prefs = folder.Path() / "prefs.db";
        if (loss == Loss::DataCleared) {
            for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(prefs.string() + suffix);
            return;
        }
        Engine::Prefs::Open(prefs);
        Engine::Prefs::SetString(std::string(DadodeZOZ::InAppPurchasing::UnfulfilledPayments::prefsKey),
                                 "text that does not decipher");
        EXPECT_TRUE(Engine::Prefs::Save());
        Engine::Prefs::ResetForTests();
    }

    TestSupport::ScratchDir folder{"purchase-kill"};
    DevHostTool::EmulatedBackend backend{
        {{PurchaseKill::ProductId, PurchaseKill::PriceUs}, {PurchaseKill::OtherProductId, PurchaseKill::OtherPriceUs}}};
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
    ExpectSettled(1);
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
    ExpectSettled(1);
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
    ExpectSettled(1);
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
        Child({"buy", "end"}).KillWhen([&] { return lost.done(State()["payments"]); }, &output);
    ASSERT_TRUE(killed.Killed()) << output;

    RunClean({"recover"});
    ExpectSettled(1);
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
    ExpectSettled(1, 1, GetParam().revenue);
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
    ExpectSettled(1);
}

// Kills at random moments instead of at the steps: each run buys (or finds
// the last purchase still open and recovers it) until it dies; whatever the
// moments, every purchase the store charged ends granted, confirmed and
// counted once.
TEST_F(PurchaseKillProof, KillsAtRandomMomentsLeaveEveryPurchaseGrantedConfirmedAndCountedOnce) {
    // The moments spread over an uninterrupted purchase's whole run, start-up
    // included, however slow this build is (a sanitizer build is many times
    // slower than a release build), and follow the load as it changes: a run
    // that ends before its moment shows the machine quicker than the span,
    // which narrows to it; a kill that came before the store's charge may
    // show it slower, and the span widens again, up to four times the first.
    const auto begun = std::chrono::steady_clock::now();
    RunClean({"buy", "end"});
    auto span = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begun);
    const auto widest = span * 4;
    std::mt19937 random(20261227);
    const TestSupport::KillHarness buyer = Child({"buy", "end"});
    // Kills before the store's charge prove little: the runs go on until
    // enough purchases reached the store, too.
    const auto charges = [&] { return StoreFile()["transactions"].size(); };
    int killed = 0;
    for (int run = 0; run < 60 && (killed < 12 || charges() <= 3u); ++run) {
        const std::size_t chargedBefore = charges();
        const auto moment = std::uniform_int_distribution<std::int64_t>(span.count() / 8, span.count())(random);
        if (buyer.KillAfter(std::chrono::milliseconds(moment)).Killed()) {
            ++killed;
            if (charges() == chargedBefore) span = std::min(span * 3 / 2, widest);
        } else {
            span = std::chrono::milliseconds(moment);
        }
    }
    EXPECT_GE(killed, 12);

    RunClean({"recover"});
    const std::size_t charged = charges();
    EXPECT_GT(charged, 3u) << "too few purchases reached the store to prove anything";
    ExpectSettled(charged);
}

// Two taps on the same product: the second is refused while the first runs
// (duplicate transaction), whichever prepare answers first, and a kill on
// the way changes nothing. The host holds both prepares and answers them
// together, so the later answer comes while the earlier one's purchase runs
// however slowly the host answers; one answering after that purchase ended
// would start a purchase of its own.
class PurchaseKillDoubleTap : public PurchaseKillProof, public ::testing::WithParamInterface<const char*> {};

TEST_P(PurchaseKillDoubleTap, OneOfTwoTapsBuysAndTheOtherIsRefused) {
    const std::string step = GetParam();
    ASSERT_EQ(Control({{"faults", {{{"path", "/v1/payment/prepare"}, {"answerDelayMs", 600000}, {"times", 2}}}}}), 200);
    TestSupport::Child child = Child({"buy-twice", step}).Start();
    ASSERT_TRUE(child.WaitUntil([&] { return host.PostTimes("/v1/payment/prepare").size() == 2; })) << child.Output();
    ASSERT_EQ(Control({{"releaseHeldAnswers", true}}), 200);
    const TestSupport::ChildExit exit = child.Wait();
    const std::string output = child.Output();
    if (step == "end") {
        ASSERT_TRUE(exit.Exited()) << output;
        std::vector<std::string> answers = Lines(output, "bought");
        std::sort(answers.begin(), answers.end());
        EXPECT_EQ(answers, (std::vector<std::string>{"0 6", "1 7"})) << output;
    } else {
        ASSERT_TRUE(exit.Killed()) << output;
        RunClean({"recover"});
    }
    ExpectSettled(1);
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
    ExpectSettled(1, 2);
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

// The journal is lost after each step (the app's data cleared, or the journal
// unreadable and set aside): the store delivers the open purchase again, and
// the backend's answer about its own payment completes it; nothing is granted
// twice and no revenue is counted twice.
struct LostJournal {
    const char* step;
    Loss loss;
};

void PrintTo(const LostJournal& lost, std::ostream* out) {
    *out << lost.step << (lost.loss == Loss::DataCleared ? "DataCleared" : "JournalUnreadable");
}

class PurchaseKillLosingTheJournal : public PurchaseKillProof, public ::testing::WithParamInterface<LostJournal> {};

TEST_P(PurchaseKillLosingTheJournal, TheRestartGrantsAndConfirmsWhatWasChargedOnce) {
    std::string output;
    ASSERT_TRUE(Run({"buy", GetParam().step}, &output).Killed()) << output;
    Lose(GetParam().loss);

    RunClean({"recover"});
    const std::size_t charged = StoreFile()["transactions"].size();
    ExpectSettled(charged, 1, "", true);
    const std::string step = GetParam().step;
    if (GetParam().loss == Loss::JournalUnreadable && step != "PrepareAnswered" && step != "StoreCharged" &&
        step != "VerifySent") {
        EXPECT_EQ(Lines(RunClean({"report"}), "revenue"), std::vector<std::string>{"1 499"}) << "counted before";
    }
}

std::vector<LostJournal> EachStepAndLoss() {
    std::vector<LostJournal> cases;
    for (const auto& [step, name] : PurchaseKill::Steps)
        for (const auto loss : {Loss::DataCleared, Loss::JournalUnreadable}) cases.push_back({name, loss});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(AfterEachStep, PurchaseKillLosingTheJournal, ::testing::ValuesIn(EachStepAndLoss()),
                         [](const auto& info) {
                             std::ostringstream name;
                             PrintTo(info.param, &name);
                             return name.str();
                         });

// The store delivers the purchase again (a restore) while its verify answer
// is held at the host, and the run is killed on the way or not: one verify,
// one grant, one confirm.
class PurchaseKillRedeliveryDuringVerify : public PurchaseKillProof,
                                           public ::testing::WithParamInterface<const char*> {};

TEST_P(PurchaseKillRedeliveryDuringVerify, OneVerifyOneGrantAndOneConfirm) {
    ASSERT_EQ(Control({{"faults", {{{"path", "/v1/payment/verify"}, {"answerDelayMs", 600000}, {"times", 1}}}}}), 200);
    TestSupport::Child child = Child({"buy-restore", GetParam()}).Start();
    ASSERT_TRUE(child.WaitForOutput("restored")) << child.Output();
    // A release before the verify reached the host would let nothing go.
    ASSERT_TRUE(child.WaitUntil([&] { return !host.PostTimes("/v1/payment/verify").empty(); })) << child.Output();
    ASSERT_EQ(Control({{"releaseHeldAnswers", true}}), 200);
    const TestSupport::ChildExit exit = child.Wait();
    const std::string output = child.Output();
    if (std::string(GetParam()) == "end") {
        ASSERT_TRUE(exit.Exited()) << output;
        EXPECT_EQ(Lines(output, "bought"), std::vector<std::string>{"1 7"}) << output;
        EXPECT_EQ(Lines(output, "restored"), std::vector<std::string>{PurchaseKill::OtherProductId}) << output;
    } else {
        ASSERT_TRUE(exit.Killed()) << output;
        RunClean({"recover"});
    }
    EXPECT_EQ(host.PostTimes("/v1/payment/verify").size(), 1u) << output;
    ExpectSettled(1);
}

INSTANTIATE_TEST_SUITE_P(KilledOrNot, PurchaseKillRedeliveryDuringVerify,
                         ::testing::Values("end", "VerifyAnswered", "FulfilAnswered", "Confirmed"),
                         [](const auto& info) { return std::string(info.param); });

// The product goes off sale once the purchase is verified: during the flow,
// or before the restart that recovers it. It is granted and confirmed all
// the same.
TEST_F(PurchaseKillProof, APurchaseVerifiedBeforeItsProductWentOffSaleIsGrantedAndConfirmed) {
    const std::string bought = RunClean({"buy", "end", "off-sale-at-verify"});
    EXPECT_EQ(Lines(bought, "bought"), std::vector<std::string>{"1 7"}) << bought;
    ExpectSettled(1);

    for (const char* step : {"VerifyAnswered", "FulfilAnswered"}) {
        SCOPED_TRACE(step);
        std::string output;
        ASSERT_TRUE(Run({"buy", step}, &output).Killed()) << output;
        const std::string recovered = RunClean({"recover", "off-sale"});
        EXPECT_EQ(Lines(recovered, "journal"), std::vector<std::string>{"0"}) << recovered;
    }
    ExpectSettled(3);
}

// A restore of a non-consumable bought, granted and confirmed before: it
// stays owned, and nothing is prepared, granted or confirmed again.
TEST_F(PurchaseKillProof, ARestoreOfAnOwnedNonConsumableChangesNothing) {
    RunClean({"buy-other", "end"});

    const std::string restored = RunClean({"restore"});

    EXPECT_EQ(Lines(restored, "restored"), std::vector<std::string>{PurchaseKill::OtherProductId}) << restored;
    EXPECT_TRUE(Lines(restored, "recovered").empty()) << restored;
    EXPECT_EQ(State()["payments"]["orders"].size(), 1u);
    ExpectSettled(1);
}

// Two products in flight: the consumable killed at one step, the
// non-consumable bought in the next run and killed at another (a step that
// only its own purchase reports: the first one's redelivery reports none of
// them), then their recovery killed at each of its steps in turn until one
// run gets through.
struct TwoInFlight {
    const char* first;
    const char* second;
};

void PrintTo(const TwoInFlight& two, std::ostream* out) { *out << two.first << "Then" << two.second; }

class PurchaseKillTwoInFlight : public PurchaseKillProof, public ::testing::WithParamInterface<TwoInFlight> {};

TEST_P(PurchaseKillTwoInFlight, BothAreGrantedConfirmedAndCountedOnce) {
    std::string output;
    ASSERT_TRUE(Run({"buy", GetParam().first}, &output).Killed()) << output;
    ASSERT_TRUE(Run({"buy-other", GetParam().second}, &output).Killed()) << output;
    ASSERT_EQ(StoreFile()["transactions"].size(), 2u) << output;
    for (int n = 1; n <= 20; ++n) {
        const TestSupport::ChildExit exit = Run({"recover", "#" + std::to_string(n)}, &output);
        ASSERT_TRUE(exit.Killed() || exit.Exited()) << n << ": code " << exit.code << ":\n" << output;
        if (exit.Exited()) break;
    }
    RunClean({"recover"});
    ExpectSettled(2);
}

INSTANTIATE_TEST_SUITE_P(EachPair, PurchaseKillTwoInFlight,
                         ::testing::Values(TwoInFlight{"StoreCharged", "VerifySent"},
                                           TwoInFlight{"VerifySent", "VerifyAnswered"},
                                           TwoInFlight{"VerifyAnswered", "FulfilAnswered"},
                                           TwoInFlight{"FulfilAnswered", "VerifySent"}),
                         [](const auto& info) {
                             std::ostringstream name;
                             PrintTo(info.param, &name);
                             return name.str();
                         });

// A kill inside each commit of the journal, its rows written and its COMMIT
// not yet run, for the purchase and then for its recovery: the commit is
// whole or absent, and the restart completes the purchase once. The two
// flows are slices that ctest runs side by side.
class PurchaseKillInsideEachCommit : public PurchaseKillProof, public ::testing::WithParamInterface<const char*> {};

TEST_P(PurchaseKillInsideEachCommit, LosesNothing) {
    const std::string mode = GetParam();
    int kills = 0;
    for (int n = 1; n <= 30; ++n) {
        SCOPED_TRACE(mode + " commit#" + std::to_string(n));
        std::string output;
        if (mode == "recover") {  // something open to recover, killed after its verify
            ASSERT_TRUE(Run({"buy", "VerifyAnswered"}, &output).Killed()) << output;
        }
        const TestSupport::ChildExit exit = Run({mode, "commit#" + std::to_string(n)}, &output);
        ASSERT_TRUE(exit.Killed() || exit.Exited() || exit.Exited(3)) << "code " << exit.code << ":\n" << output;
        const std::size_t charged = StoreFile()["transactions"].size();
        RunClean({"recover"});
        ExpectSettled(charged);
        if (!exit.Killed()) break;
        ++kills;
    }
    EXPECT_GT(kills, 2) << mode << ": too few commits were killed to prove anything";
}

INSTANTIATE_TEST_SUITE_P(OfEachFlow, PurchaseKillInsideEachCommit, ::testing::Values("buy", "recover"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
