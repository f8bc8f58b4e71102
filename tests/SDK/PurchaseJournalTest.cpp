// The purchase journal: its stored form, each status transition and what it
// refuses, the queries the purchase service answers from it, the pending
// announcement, an unreadable stored journal, and its log lines.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include "PurchaseJournalTestSupport.h"

namespace PurchaseTesting {
namespace {

using IAP::UnfulfilledPaymentPending;

// ---- stored form ----

TEST_F(PurchaseJournalTest, TwoEntriesReadBackAfterARestartWithTheirStatusAndPendingFlag) {
    // The helper leaves an entry that is charged but not verified, with a receipt and payment id
    // derived from its arguments. The second entry stays merely prepared, so two different
    // statuses go through the store.
    ChargedPurchase("gems_100", "GPA.100");
    ASSERT_EQ(journal->MarkPending("gems_100"), JournalCommit::Committed);
    ASSERT_EQ(journal->Prepared("coins_5", "pay-5", "game.coins_5", "{\"slot\":2}"), JournalCommit::Committed);
    // Comparing the whole text after the restart also covers the fields and the entry order that
    // are not checked one by one.
    const std::string before = journal->ToJson();

    Restart();

    ASSERT_EQ(journal->Count(), 2u);
    EXPECT_EQ(journal->Entries()[0].first, "gems_100");
    EXPECT_EQ(journal->Entries()[1].first, "coins_5");
    const auto gems = journal->Find("gems_100");
    EXPECT_EQ(gems->Status, PaymentStatus::BEFORE_VERIFIED);
    EXPECT_TRUE(gems->pending);
    EXPECT_EQ(gems->TransactionId, "GPA.100");
    EXPECT_EQ(gems->Receipt, "receipt-GPA.100");
    EXPECT_EQ(journal->Find("coins_5")->UserData, "{\"slot\":2}");
    EXPECT_FALSE(journal->Find("coins_5")->pending);
    EXPECT_EQ(journal->ToJson(), before);
}

TEST_F(PurchaseJournalTest, StoredFormIsTheEncipheredJsonWithItsMembersInOrder) {
    // Saving an empty journal writes an empty object, so the key exists even without entries.
    ASSERT_EQ(journal->Save(), JournalCommit::Committed);
    EXPECT_EQ(StoredText(), "{}");

    ChargedPurchase("gems_100", "GPA.7");
    // The exact text is compared, so a reordered or renamed member fails. The status is stored as
    // a number, 1 for BEFORE_VERIFIED, and an entry without revenue has no revenue member.
    EXPECT_EQ(StoredText(),
              R"({"gems_100":{"PaymentId":"pay-gems_100","ProductId":"game.gems_100","TransactionId":"GPA.7",)"
              R"("Status":1,"Receipt":"receipt-GPA.7","UserData":"user-data-gems_100","pending":false}})");
    // The raw preference must not show the plain member names or receipt; StoredText above is the
    // deciphered form.
    EXPECT_EQ(Engine::Prefs::GetString(JournalKey).find("receipt"), std::string::npos);
}

TEST_F(PurchaseJournalTest, AStoredJournalWithNullTextsAndMissingMembersReads) {
    // Two lenient readings in one journal: null texts become empty strings, and an entry without
    // members gets the defaults of a new UnfulfilledPayment. Neither makes the journal count as
    // unreadable, so nothing is put aside.
    Engine::Prefs::SetString(
        JournalKey, Cipher::EncryptString(R"({"sub_month":{"PaymentId":"p1","ProductId":"sub","TransactionId":null,)"
                                          R"("Status":0,"Receipt":null,"UserData":null,"pending":true},"old":{}})"));
    ASSERT_TRUE(Engine::Prefs::Save());

    Restart();

    ASSERT_EQ(journal->Count(), 2u);
    const auto sub = journal->Find("sub_month");
    EXPECT_EQ(sub->TransactionId, "");
    EXPECT_EQ(sub->Receipt, "");
    EXPECT_TRUE(sub->pending);
    EXPECT_EQ(*journal->Find("old"), UnfulfilledPayment());
    EXPECT_FALSE(Engine::Prefs::HasKey(AsideKey));
}

TEST_F(PurchaseJournalTest, LoadReplacesStoredProductsAndKeepsEntriesOnlyInMemory) {
    ChargedPurchase("gems_100");
    const std::string stored = Engine::Prefs::GetString(JournalKey);
    // A new journal that has not loaded knows nothing of the stored gems_100, so Prepared accepts
    // the product although a charged purchase is in the store.
    journal = std::make_unique<UnfulfilledPayments>();
    ASSERT_EQ(journal->Prepared("gems_100", "other", "game.gems_100", ""), JournalCommit::Committed);
    ASSERT_EQ(journal->Prepared("coins_5", "pay-5", "game.coins_5", ""), JournalCommit::Committed);
    // The two commits above overwrote the stored journal. Putting the old text back makes store
    // and memory disagree: gems_100 is in both with different payment ids, coins_5 only in memory.
    Engine::Prefs::SetString(JournalKey, stored);

    journal->Load();

    // Load merges by product: the stored entry wins over the one in memory, and a product the
    // store lacks is kept.
    EXPECT_EQ(journal->Find("gems_100")->PaymentId, "pay-gems_100");
    EXPECT_EQ(journal->Find("coins_5")->PaymentId, "pay-5");
}

// ---- transitions ----

enum class Start { None, Prepared, Charged, Verified, Fulfilled };

// One row of the transition table: where the entry starts, the step applied, the answer expected
// and the status left behind.
struct TransitionCase {
    const char* name;
    Start start;
    std::function<JournalCommit(UnfulfilledPayments&)> step;
    JournalCommit expected;
    std::optional<PaymentStatus> after;  // none: no entry afterwards
};

class PurchaseJournalTransition : public PurchaseJournalTest, public ::testing::WithParamInterface<TransitionCase> {
protected:
    // Walks the normal purchase path and stops at the wanted point, so each start state is built
    // by the journal's own steps. Charged means BEFORE_VERIFIED with transaction GPA.1 and its
    // receipt; Fulfilled runs through to the end.
    void Reach(Start start) {
        if (start == Start::None) return;
        ASSERT_EQ(journal->Prepared("gems", "pay-1", "game.gems", "u"), JournalCommit::Committed);
        if (start == Start::Prepared) return;
        ASSERT_EQ(journal->MarkBeforeVerified("gems", "GPA.1", "receipt-1"), JournalCommit::Committed);
        if (start == Start::Charged) return;
        ASSERT_EQ(journal->MarkVerified("gems", "GPA.1"), JournalCommit::Committed);
        if (start == Start::Verified) return;
        ASSERT_EQ(journal->MarkFulfilled("gems"), JournalCommit::Committed);
    }
};

// The steps below all act on the product "gems" that Reach sets up. New preparations use pay-2 and
// u2, to differ from pay-1 and u.
JournalCommit Prepare(UnfulfilledPayments& j) { return j.Prepared("gems", "pay-2", "game.gems", "u2"); }
JournalCommit RePrepare(UnfulfilledPayments& j) { return j.RePrepared("gems", "pay-2", "game.gems", "u2"); }
JournalCommit Deliver(UnfulfilledPayments& j) {
    return j.StorePurchaseDelivered("gems", "game.gems", "GPA.1", "receipt-1");
}
// The variants named Other carry GPA.9, a transaction that is not the one Reach recorded, to test
// that an open purchase is not taken over by another.
JournalCommit DeliverOther(UnfulfilledPayments& j) {
    return j.StorePurchaseDelivered("gems", "game.gems", "GPA.9", "r9");
}
JournalCommit BeforeVerify(UnfulfilledPayments& j) { return j.MarkBeforeVerified("gems", "GPA.1", "receipt-1"); }
JournalCommit BeforeVerifyOther(UnfulfilledPayments& j) { return j.MarkBeforeVerified("gems", "GPA.9", "r9"); }
JournalCommit Verify(UnfulfilledPayments& j) { return j.MarkVerified("gems", "GPA.1"); }
JournalCommit VerifyOther(UnfulfilledPayments& j) { return j.MarkVerified("gems", "GPA.9"); }
// Recovered is given the status to enter, so it can create an entry directly at VERIFIED without
// the steps before it.
JournalCommit RecoverVerified(UnfulfilledPayments& j) {
    return j.Recovered("gems", "pay-0", "game.gems", "GPA.1", "receipt-1", PaymentStatus::VERIFIED);
}
JournalCommit RecoverOther(UnfulfilledPayments& j) {
    return j.Recovered("gems", "pay-0", "game.gems", "GPA.9", "r9", PaymentStatus::FULFILLED);
}
JournalCommit Fulfil(UnfulfilledPayments& j) { return j.MarkFulfilled("gems"); }
JournalCommit Confirm(UnfulfilledPayments& j) { return j.RemoveConfirmed("gems"); }
JournalCommit Pend(UnfulfilledPayments& j) { return j.MarkPending("gems"); }
JournalCommit ClearIt(UnfulfilledPayments& j) {
    return j.Clear("gems", "permanent verify failure errno = X errmsg = y");
}

constexpr auto Done = JournalCommit::Committed;
constexpr auto No = JournalCommit::Refused;
constexpr auto PREPARED = PaymentStatus::PREPARED;
constexpr auto BEFORE = PaymentStatus::BEFORE_VERIFIED;
constexpr auto VERIFIED = PaymentStatus::VERIFIED;
constexpr auto FULFILLED = PaymentStatus::FULFILLED;

// A refused step leaves the status as it was. The status moves forward one step at a time, except
// that Recovered may jump ahead and RePrepared takes a charged entry back to PREPARED. A delivery
// records the transaction and receipt but does not advance the status: a prepared entry stays
// PREPARED until its verification starts. Once verified, neither Prepared, RePrepared nor
// MarkBeforeVerified may pull an entry back.
const TransitionCase transitionCases[] = {
    {"PrepareMakesAnEntry", Start::None, Prepare, Done, PREPARED},
    {"PrepareReplacesAnUnchargedEntry", Start::Prepared, Prepare, Done, PREPARED},
    {"PrepareKeepsAChargedEntry", Start::Charged, Prepare, No, BEFORE},
    {"PrepareKeepsAVerifiedEntry", Start::Verified, Prepare, No, VERIFIED},
    {"PrepareKeepsAFulfilledEntry", Start::Fulfilled, Prepare, No, FULFILLED},
    {"RePrepareNeedsAnEntry", Start::None, RePrepare, No, std::nullopt},
    {"RePrepareOfAChargedEntry", Start::Charged, RePrepare, Done, PREPARED},
    {"RePrepareNeverUndoesAVerification", Start::Verified, RePrepare, No, VERIFIED},
    {"DeliveryWithoutEntryMakesOne", Start::None, Deliver, Done, PREPARED},
    {"DeliveryFillsAPreparedEntry", Start::Prepared, Deliver, Done, PREPARED},
    {"RedeliveryKeepsTheStatus", Start::Verified, Deliver, Done, VERIFIED},
    {"DeliveryOfAnotherTransactionWaits", Start::Charged, DeliverOther, No, BEFORE},
    {"VerifyStartsFromPrepared", Start::Prepared, BeforeVerify, Done, BEFORE},
    {"VerifyStartsAgainFromBeforeVerified", Start::Charged, BeforeVerify, Done, BEFORE},
    {"VerifyNeverStartsAgainOnceVerified", Start::Verified, BeforeVerify, No, VERIFIED},
    {"VerifyOfAnotherTransactionIsRefused", Start::Charged, BeforeVerifyOther, No, BEFORE},
    {"VerifyNeedsAnEntry", Start::None, BeforeVerify, No, std::nullopt},
    {"VerifiedFollowsBeforeVerified", Start::Charged, Verify, Done, VERIFIED},
    {"VerifiedNeedsAStartedVerification", Start::Prepared, Verify, No, PREPARED},
    {"VerifiedOnlyOnce", Start::Verified, Verify, No, VERIFIED},
    {"VerifiedOnlyForItsTransaction", Start::Charged, VerifyOther, No, BEFORE},
    {"RecoveredMakesAnEntry", Start::None, RecoverVerified, Done, VERIFIED},
    {"RecoveredReplacesAnUnchargedEntry", Start::Prepared, RecoverVerified, Done, VERIFIED},
    {"RecoveredKeepsAnotherChargedTransaction", Start::Charged, RecoverOther, No, BEFORE},
    {"FulfilledFollowsVerified", Start::Verified, Fulfil, Done, FULFILLED},
    {"FulfilledNeedsAVerification", Start::Charged, Fulfil, No, BEFORE},
    {"ConfirmRemovesAFulfilledEntry", Start::Fulfilled, Confirm, Done, std::nullopt},
    {"ConfirmKeepsAnUnfulfilledEntry", Start::Verified, Confirm, No, VERIFIED},
    {"PendingMarksAnyEntry", Start::Verified, Pend, Done, VERIFIED},
    {"PendingNeedsAnEntry", Start::None, Pend, No, std::nullopt},
    {"ClearRemovesAnyEntry", Start::Charged, ClearIt, Done, std::nullopt},
    {"ClearOfNoEntry", Start::None, ClearIt, No, std::nullopt},
};

// Runs one row: reach the start, apply the step, restart, then judge the entry as read from the
// store. For example, Verify on a prepared entry answers Refused, and PREPARED is still there
// after the restart.
TEST_P(PurchaseJournalTransition, AnswersAndStoresTheStatusAfterTheStep) {
    const TransitionCase& c = GetParam();
    Reach(c.start);
    // Stays empty when no journal has been stored yet, which turns off the comparison at the end
    // for rows that start without an entry.
    const std::string storedBefore = Engine::Prefs::HasKey(JournalKey) ? StoredText() : "";

    EXPECT_EQ(c.step(*journal), c.expected);

    // What the step left is what a restart reads: each commit is whole.
    const std::string inMemory = journal->ToJson();
    Restart();
    EXPECT_EQ(journal->ToJson(), inMemory);
    const auto entry = journal->Find("gems");
    // The entry must exist exactly when the row names a status, so the dereference of c.after
    // below has a value.
    ASSERT_EQ(entry != nullptr, c.after.has_value());
    if (entry) {
        EXPECT_EQ(entry->Status, *c.after);
    }
    // A refusal must not change the stored content either; checking the status alone would miss a
    // changed receipt or payment id.
    if (c.expected == JournalCommit::Refused && !storedBefore.empty()) {
        EXPECT_EQ(StoredText(), storedBefore);
    }
}

// The row's name becomes the test's name, so it must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Steps, PurchaseJournalTransition, ::testing::ValuesIn(transitionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PurchaseJournalTest, RePrepareKeepsTheChargedPurchaseAndMarksItPending) {
    ChargedPurchase("gems", "GPA.3");

    // The payment id and user data are replaced, but the transaction and receipt stay because the
    // purchase is already charged. Marking it pending gets it announced again.
    ASSERT_EQ(journal->RePrepared("gems", "pay-new", "game.gems", "new-data"), JournalCommit::Committed);

    const auto entry = journal->Find("gems");
    EXPECT_EQ(entry->PaymentId, "pay-new");
    EXPECT_EQ(entry->TransactionId, "GPA.3");
    EXPECT_EQ(entry->Receipt, "receipt-GPA.3");
    EXPECT_EQ(entry->UserData, "new-data");
    EXPECT_TRUE(entry->pending);
}

TEST_F(PurchaseJournalTest, ADeliveryOfAnotherTransactionLeavesTheOpenEntryAndItsReceipt) {
    ChargedPurchase("gems", "GPA.1");
    // A copy by value: Find gives a pointer to the live entry, and comparing that with itself
    // would hide a change.
    const UnfulfilledPayment open = *journal->Find("gems");

    EXPECT_EQ(journal->StorePurchaseDelivered("gems", "game.gems", "GPA.2", "receipt-2"), JournalCommit::Refused);

    EXPECT_EQ(*journal->Find("gems"), open);
}

TEST_F(PurchaseJournalTest, AnOrphanWithoutEntryWaitsPendingWithoutPaymentId) {
    Engine::Console::Capture capture;
    // Without an entry there is no payment id to attach, so it stays empty. The new entry is
    // pending, which lets AnnouncePending offer it later, and it goes through a restart to show
    // that this is stored.
    ASSERT_EQ(journal->StorePurchaseDelivered("gems", "game.gems", "GPA.5", "receipt-5"), JournalCommit::Committed);
    Restart();

    const auto entry = journal->Find("gems");
    EXPECT_EQ(entry->PaymentId, "");
    EXPECT_EQ(entry->ProductId, "game.gems");
    EXPECT_EQ(entry->TransactionId, "GPA.5");
    EXPECT_EQ(entry->Status, PaymentStatus::PREPARED);
    EXPECT_TRUE(entry->pending);
    EXPECT_FALSE(capture.Contains("新补单"));  // no entry to make up for
}

TEST_F(PurchaseJournalTest, ADeliveryThatCompletesAPreparedEntryIsLogged) {
    ASSERT_EQ(journal->Prepared("gems", "pay-1", "game.gems", ""), JournalCommit::Committed);
    // Capturing starts after the preparation, so the line can only come from the delivery. An
    // orphan without an entry does not write it.
    Engine::Console::Capture capture;

    ASSERT_EQ(journal->StorePurchaseDelivered("gems", "game.gems", "GPA.5", "receipt-5"), JournalCommit::Committed);

    EXPECT_TRUE(capture.Contains("IAPManager: 新补单 game.gems"));
    EXPECT_TRUE(journal->Find("gems")->pending);
}

TEST_F(PurchaseJournalTest, TheVerifiedMarkAndWhatIsStagedWithItAreOneCommit) {
    ChargedPurchase("gems");

    // The callback only sets the value and does not save. It survives the restart because
    // MarkVerified runs the callback before its own commit, so the mark and the amount reach the
    // store together.
    ASSERT_EQ(journal->MarkVerified("gems", "GPA.1", std::nullopt, [] { Engine::Prefs::SetInt("revenue_cents", 499); }),
              JournalCommit::Committed);
    Restart();

    EXPECT_EQ(journal->Find("gems")->Status, PaymentStatus::VERIFIED);
    EXPECT_EQ(Engine::Prefs::GetInt("revenue_cents"), 499);
}

TEST_F(PurchaseJournalTest, ACommitThatFailsIsReportedAndReachesTheStoreWithTheNextOne) {
    Engine::Prefs::ResetForTests();  // no file: every commit fails
    Engine::Console::Capture capture;

    // Failed differs from Refused: the change was valid and stays in memory, but did not reach the
    // store. The logged 1 is the number of entries in the journal.
    EXPECT_EQ(journal->Prepared("coins", "pay-c", "game.coins", ""), JournalCommit::Failed);
    EXPECT_TRUE(
        capture.Contains("IAPManager: SaveUnfulfilledPayments : 1 entries not committed", Engine::LogType::Error));
    EXPECT_EQ(journal->Find("coins")->PaymentId, "pay-c");  // kept in memory

    Engine::Prefs::Open(PrefsFile());
    // Each commit writes the whole journal, so marking the entry pending also stores the
    // preparation that failed to commit before.
    ASSERT_EQ(journal->MarkPending("coins"), JournalCommit::Committed);
    Restart();
    EXPECT_EQ(journal->Find("coins")->PaymentId, "pay-c");
    EXPECT_TRUE(journal->Find("coins")->pending);
}

TEST_F(PurchaseJournalTest, WithoutATextPasswordNothingIsStoredAndTheFailureIsReported) {
    ChargedPurchase("gems");
    const std::string stored = Engine::Prefs::GetString(JournalKey);
    Cipher::SetPassword("");
    Engine::Console::Capture capture;

    bool revenueStaged = false;
    // A journal that cannot be enciphered fails before the callback runs, and the mark is taken
    // back. This differs from a failed write to the store, after which the change stays in memory
    // for the next commit. Were the mark kept here, the entry would be verified with no revenue
    // staged for it.
    EXPECT_EQ(journal->MarkVerified("gems", "GPA.1", std::nullopt, [&] { revenueStaged = true; }),
              JournalCommit::Failed);

    EXPECT_TRUE(capture.Contains("IAPManager: SaveUnfulfilledPayments : cannot encipher", Engine::LogType::Error));
    EXPECT_EQ(Engine::Prefs::GetString(JournalKey), stored);
    // Neither the mark nor its revenue waits for a later commit.
    EXPECT_FALSE(revenueStaged);
    EXPECT_EQ(journal->Find("gems")->Status, PaymentStatus::BEFORE_VERIFIED);
}

TEST_F(PurchaseJournalTest, WhenStagingTheRevenueThrowsTheVerifiedMarkIsUndone) {
    ChargedPurchase("gems");
    const std::string stored = Engine::Prefs::GetString(JournalKey);

    const auto failingStage = [] { throw std::runtime_error("no record"); };
    // The exception passes through to the caller after the mark has been undone, so no commit
    // result is returned.
    EXPECT_THROW((void)journal->MarkVerified("gems", "GPA.1", std::nullopt, failingStage), std::runtime_error);

    EXPECT_EQ(journal->Find("gems")->Status, PaymentStatus::BEFORE_VERIFIED);
    EXPECT_EQ(Engine::Prefs::GetString(JournalKey), stored);
    // Succeeds only because the status went back to BEFORE_VERIFIED; a second MarkVerified on a
    // verified entry is refused.
    EXPECT_EQ(journal->MarkVerified("gems", "GPA.1"), JournalCommit::Committed);  // the verification can still land
}

// A text that is not UTF-8 cannot go into the journal's JSON: the change is
// undone in memory, so it never blocks the commits after it.
TEST_F(PurchaseJournalTest, AChangeWhoseTextCannotBeMadeIsUndoneAndBlocksNoLaterCommit) {
    // The byte c3 opens a two-byte UTF-8 sequence and the text ends there, so the string is
    // malformed.
    const std::string bad = "Jos\xc3";
    struct Case {
        const char* name;
        std::function<JournalCommit(UnfulfilledPayments&)> change;
    };
    // The bad text arrives as user data and as a receipt, on a new product, on an entry that would
    // be replaced and on one changed in place. Each of these needs a different undo: remove, put
    // the old entry back, or restore its fields.
    const Case cases[] = {
        {"a new entry's user data", [&](auto& j) { return j.Prepared("coins", "pay-c", "game.coins", bad); }},
        {"an entry made anew", [&](auto& j) { return j.Prepared("gems", "pay-2", "game.gems", bad); }},
        {"a delivered receipt", [&](auto& j) { return j.StorePurchaseDelivered("gems", "game.gems", "GPA.1", bad); }},
        {"a receipt to verify", [&](auto& j) { return j.MarkBeforeVerified("gems", "GPA.1", bad); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        ASSERT_EQ(journal->Prepared("gems", "pay-1", "game.gems", "u"), JournalCommit::Committed);
        const std::string before = journal->ToJson();
        // Holding the pointer lets the check below demand the very same object. An equal copy
        // would leave holders of the old pointer, such as a listener, with an entry the journal no
        // longer uses.
        const std::shared_ptr<UnfulfilledPayment> entry = journal->Find("gems");

        EXPECT_EQ(c.change(*journal), JournalCommit::Failed);

        EXPECT_EQ(journal->ToJson(), before);
        EXPECT_EQ(journal->Find("gems"), entry) << "the same entry, as it was";
        // Every commit writes all entries, so bad text left in any of them would make this one
        // fail as well.
        ASSERT_EQ(journal->MarkBeforeVerified("gems", "GPA.1", "receipt-1"), JournalCommit::Committed);
        Restart();
        EXPECT_EQ(journal->Find("gems")->Status, PaymentStatus::BEFORE_VERIFIED);
        EXPECT_FALSE(journal->Find("coins"));
        // Leaves no entry for the next round, whose Prepared would be refused on one that is
        // already charged.
        ASSERT_EQ(journal->Clear("gems", "next case"), JournalCommit::Committed);
    }
}

// ---- revenue the player record has not taken ----

TEST_F(PurchaseJournalTest, RevenueWaitsInItsEntryUntilTheRecordTakesItInOneCommit) {
    ChargedPurchase("gems");
    // The fields are the number of purchases, the sum in cents and the time of the last one, as
    // the stored text below shows.
    const IAP::Revenue revenue{1, 499, 1700000000000};

    // Here the revenue is passed as a value and kept inside the entry, instead of being staged in
    // the preferences by a callback.
    ASSERT_EQ(journal->MarkVerified("gems", "GPA.1", revenue), JournalCommit::Committed);
    EXPECT_NE(StoredText().find(R"("pending":false,"revenue":{"count":1,"cents":499,"lastTime":1700000000000}})"),
              std::string::npos)
        << StoredText();
    ASSERT_EQ(journal->MarkFulfilled("gems"), JournalCommit::Committed);
    // Answers Committed although the entry stays: with revenue still waiting, the confirm strips
    // the purchase's details and keeps the rest.
    ASSERT_EQ(journal->RemoveConfirmed("gems"), JournalCommit::Committed);
    Restart();

    // Finished but for its revenue: no receipt, transaction or user data left.
    const auto kept = journal->Find("gems");
    ASSERT_TRUE(kept);
    EXPECT_TRUE(UnfulfilledPayments::KeptForRevenue(*kept));
    EXPECT_EQ(kept->revenue, revenue);
    EXPECT_TRUE(kept->Receipt.empty() && kept->TransactionId.empty() && kept->UserData.empty());
    EXPECT_FALSE(kept->pending);
    // The purchase is already confirmed, so a second confirm is refused. From here on only
    // RevenueTaken, or a new purchase of the product, moves the entry on.
    EXPECT_EQ(journal->RemoveConfirmed("gems"), JournalCommit::Refused);
    EXPECT_EQ(journal->WithRevenue(), std::vector<std::string>{"gems"});

    // The callback puts the amount into the record and the entry is dropped in the same commit. A
    // restart thus finds the revenue in exactly one of the two places, neither lost nor counted
    // twice.
    ASSERT_EQ(journal->RevenueTaken("gems", [] { Engine::Prefs::SetInt("record_cents", 499); }),
              JournalCommit::Committed);
    Restart();
    EXPECT_EQ(journal->Count(), 0u);
    EXPECT_EQ(Engine::Prefs::GetInt("record_cents"), 499);
    // With the entry gone there is nothing to take, so a repeated call cannot book the amount
    // again.
    EXPECT_EQ(journal->RevenueTaken("gems", [] {}), JournalCommit::Refused);
}

TEST_F(PurchaseJournalTest, WhenTheRecordDoesNotTakeTheRevenueItStaysInItsEntry) {
    ChargedPurchase("gems");
    ASSERT_EQ(journal->MarkVerified("gems", "GPA.1", IAP::Revenue{1, 499, 7}), JournalCommit::Committed);
    const std::string stored = Engine::Prefs::GetString(JournalKey);

    const auto refusing = [] { throw std::runtime_error("the record is not ready"); };
    // A throwing callback means the record did not take the amount. The entry keeps it and the
    // stored journal stays as it was, so the taking can be tried again.
    EXPECT_THROW((void)journal->RevenueTaken("gems", refusing), std::runtime_error);

    EXPECT_EQ(journal->Find("gems")->revenue, (IAP::Revenue{1, 499, 7}));
    EXPECT_EQ(Engine::Prefs::GetString(JournalKey), stored);
}

TEST_F(PurchaseJournalTest, AnEntryMadeAnewForTheProductTakesOverTheRevenueItsOldEntryHeld) {
    ChargedPurchase("gems");
    ASSERT_EQ(journal->MarkVerified("gems", "GPA.1", IAP::Revenue{1, 499, 7}), JournalCommit::Committed);
    ASSERT_EQ(journal->MarkFulfilled("gems"), JournalCommit::Committed);
    ASSERT_EQ(journal->RemoveConfirmed("gems"), JournalCommit::Committed);

    // A fulfilled entry refuses a new preparation, but one kept only for its revenue accepts it,
    // so waiting revenue does not block buying the product again.
    ASSERT_EQ(journal->Prepared("gems", "pay-2", "game.gems", ""), JournalCommit::Committed);
    ASSERT_EQ(journal->MarkBeforeVerified("gems", "GPA.2", "receipt-2"), JournalCommit::Committed);
    ASSERT_EQ(journal->MarkVerified("gems", "GPA.2", IAP::Revenue{1, 99, 9}), JournalCommit::Committed);
    Restart();

    // The amounts add up and the later time is kept: 1 + 1 purchases, 499 + 99 = 598 cents, time
    // 9.
    EXPECT_EQ(journal->Find("gems")->revenue, (IAP::Revenue{2, 598, 9}));
    EXPECT_EQ(journal->Find("gems")->PaymentId, "pay-2");
}

// ---- queries and announcement ----

TEST_F(PurchaseJournalTest, AProductIsOwnedWhileItsOpenEntryHoldsAReceipt) {
    EXPECT_FALSE(journal->IsProductAlreadyOwned("gems"));  // no entry
    ASSERT_EQ(journal->Prepared("gems", "pay-1", "game.gems", ""), JournalCommit::Committed);
    EXPECT_FALSE(journal->IsProductAlreadyOwned("gems"));  // no receipt
    ASSERT_EQ(journal->MarkBeforeVerified("gems", "GPA.1", "r"), JournalCommit::Committed);
    EXPECT_TRUE(journal->IsProductAlreadyOwned("gems"));
    ASSERT_EQ(journal->MarkVerified("gems", "GPA.1"), JournalCommit::Committed);
    EXPECT_TRUE(journal->IsProductAlreadyOwned("gems"));
    ASSERT_EQ(journal->MarkFulfilled("gems"), JournalCommit::Committed);
    EXPECT_FALSE(journal->IsProductAlreadyOwned("gems"));  // delivered; only the confirm is left
}

TEST_F(PurchaseJournalTest, UserDataBelongsToTheGameIdTheEntryWasWrittenFor) {
    // The first argument is the key the entry is stored under, the third the game's own product
    // id. User data is handed out only if both match; otherwise the answer is an empty string and
    // not an error.
    ASSERT_EQ(journal->Prepared("store.gems", "pay-1", "game.gems", "slot=3"), JournalCommit::Committed);
    EXPECT_EQ(journal->GetUserData("store.gems", "game.gems"), "slot=3");
    EXPECT_EQ(journal->GetUserData("store.gems", "game.gems.sale"), "");
    EXPECT_EQ(journal->GetUserData("store.coins", "game.gems"), "");
}

TEST_F(PurchaseJournalTest, SetPaymentIdChangesOnlyAnotherValidPaymentId) {
    ASSERT_EQ(journal->Prepared("gems", "pay-1", "game.gems", ""), JournalCommit::Committed);
    Engine::Console::Capture capture;

    // An invalid id is refused with an error line, while the same id again is refused because
    // there is nothing to change.
    EXPECT_EQ(journal->SetPaymentId("gems", ""), JournalCommit::Refused);
    EXPECT_TRUE(capture.Contains("IAPManager: SetUnfulfilledPaymentId error productId : gems paymentId: ",
                                 Engine::LogType::Error));
    EXPECT_EQ(journal->SetPaymentId("gems", "pay-1"), JournalCommit::Refused);
    // This must come before the accepted change below, whose save writes a line with that name.
    EXPECT_FALSE(capture.Contains("SaveUnfulfilledPayments"));  // nothing saved
    EXPECT_EQ(journal->SetPaymentId("gems", "pay-2"), JournalCommit::Committed);
    Restart();
    EXPECT_EQ(journal->Find("gems")->PaymentId, "pay-2");
}

TEST_F(PurchaseJournalTest, EachTickAnnouncesTheFirstPendingEntryItself) {
    // Stored first but not pending, so the search has to skip it. Of the two deliveries after it,
    // the earlier one is announced first.
    ASSERT_EQ(journal->Prepared("quiet", "pay-0", "game.quiet", ""), JournalCommit::Committed);
    ASSERT_EQ(journal->StorePurchaseDelivered("first", "game.first", "GPA.1", "r1"), JournalCommit::Committed);
    ASSERT_EQ(journal->StorePurchaseDelivered("second", "game.second", "GPA.2", "r2"), JournalCommit::Committed);
    std::vector<std::shared_ptr<UnfulfilledPayment>> announced;
    DadodeZOZ::Core::EventBus::Subscribe<UnfulfilledPaymentPending>(
        [&](const UnfulfilledPaymentPending& e) { announced.push_back(e.data); });

    // Announcing does not clear the pending flag: both calls offer the same entry, and the next
    // one gets its turn only after the first has been cleared.
    journal->AnnouncePending();
    journal->AnnouncePending();
    ASSERT_EQ(journal->Clear("first", "done"), JournalCommit::Committed);
    journal->AnnouncePending();

    // Three calls give three events, one per call, although two entries were pending during the
    // first two.
    ASSERT_EQ(announced.size(), 3u);
    // These compare pointers: a listener gets the journal's own entry, so it sees later changes to
    // it.
    EXPECT_EQ(announced[0], announced[1]);
    EXPECT_EQ(announced[0]->ProductId, "game.first");
    EXPECT_EQ(announced[2], journal->Find("second"));  // the entry, not a copy
}

TEST_F(PurchaseJournalTest, NothingPendingAnnouncesNothing) {
    ASSERT_EQ(journal->Prepared("gems", "pay-1", "game.gems", ""), JournalCommit::Committed);
    int announced = 0;
    DadodeZOZ::Core::EventBus::Subscribe<UnfulfilledPaymentPending>([&](const auto&) { ++announced; });

    journal->AnnouncePending();

    EXPECT_EQ(announced, 0);
    // The query answers null when no entry is pending, so a caller has to test the result before
    // using it.
    EXPECT_EQ(journal->CheckPendingPurchase(), nullptr);
}

// ---- log lines ----

TEST_F(PurchaseJournalTest, LogLinesCarryNoReceiptTransactionUserDataOrJournalText) {
    // Capturing starts before the first step, so the search covers the lines of accepted and
    // refused steps, the restart and the failed load.
    Engine::Console::Capture capture;
    // Every confidential text shares the prefix SECRET, so one search finds a leaked receipt,
    // transaction or user data.
    ASSERT_EQ(journal->Prepared("gems", "pay-1", "game.gems", "SECRET-USER"), JournalCommit::Committed);
    ASSERT_EQ(journal->StorePurchaseDelivered("gems", "game.gems", "SECRET-TX", "SECRET-RECEIPT"),
              JournalCommit::Committed);
    ASSERT_EQ(journal->StorePurchaseDelivered("gems", "game.gems", "SECRET-TX2", "SECRET-R2"), JournalCommit::Refused);
    ASSERT_EQ(journal->MarkBeforeVerified("gems", "SECRET-TX", "SECRET-RECEIPT"), JournalCommit::Committed);
    ASSERT_EQ(journal->MarkVerified("gems", "SECRET-TX"), JournalCommit::Committed);
    ASSERT_EQ(journal->MarkFulfilled("gems"), JournalCommit::Committed);
    // Taken while the entry still exists. Its first 16 characters are searched for below, to catch
    // a line that prints the enciphered journal.
    const std::string stored = Engine::Prefs::GetString(JournalKey);
    Restart();
    ASSERT_EQ(journal->RemoveConfirmed("gems"), JournalCommit::Committed);
    // An unreadable journal whose text holds a receipt.
    Engine::Prefs::SetString(JournalKey, Cipher::EncryptString(R"({"gems":{"Receipt":"SECRET-RECEIPT",)"));
    // The JSON breaks off inside an entry, so reading it fails after the receipt, where an error
    // message could easily quote the text.
    journal->Load();

    // Without any line the loop below would pass without having checked anything.
    ASSERT_FALSE(capture.Entries().empty());
    for (const auto& line : capture.Entries())
        for (const std::string& secret : {std::string("SECRET"), stored.substr(0, 16)})
            EXPECT_EQ(line.Message.find(secret), std::string::npos) << line.Message;
    EXPECT_TRUE(capture.Contains("IAPManager: LoadUnfulfilledPayments : 1", Engine::LogType::Error));
    EXPECT_TRUE(capture.Contains("IAPManager: SaveUnfulfilledPayments : 1", Engine::LogType::Log));
}

}  // namespace
}  // namespace PurchaseTesting
