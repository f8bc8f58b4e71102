// The purchase journal's size: a stored journal of far more entries than any
// catalogue sells loads in linear time up to the cap, in its stored order,
// and is kept aside whole; no change adds an entry past the cap.
#include <gtest/gtest.h>

#include <string>

#include "PurchaseJournalTestSupport.h"

namespace PurchaseTesting {
namespace {

const std::string OverflowKey(UnfulfilledPayments::overflowKey);
constexpr std::size_t Cap = UnfulfilledPayments::maxEntries;

// The stored text of `count` charged entries "p0", "p1", ...
std::string JournalOf(std::size_t count) {
    std::string text = "{";
    for (std::size_t i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        if (i > 0) text += ",";
        text += R"("p)" + n + R"(":{"PaymentId":"pay-)" + n + R"(","ProductId":"game.p)" + n +
                R"(","TransactionId":"GPA.)" + n + R"(","Status":1,"Receipt":"receipt-)" + n +
                R"(","UserData":"","pending":true})";
    }
    return text + "}";
}

TEST_F(PurchaseJournalTest, AStoredJournalPastTheCapLoadsItsFirstEntriesAndIsKeptAsideWhole) {
    const std::string stored = Cipher::EncryptString(JournalOf(100'000));
    Engine::Prefs::SetString(JournalKey, stored);
    ASSERT_TRUE(Engine::Prefs::Save());
    Engine::Console::Capture capture;

    Restart();

    ASSERT_EQ(journal->Count(), Cap);
    EXPECT_EQ(journal->Entries().front().first, "p0");
    EXPECT_EQ(journal->Entries().back().first, "p" + std::to_string(Cap - 1));
    EXPECT_EQ(journal->Find("p7")->TransactionId, "GPA.7");
    EXPECT_EQ(Engine::Prefs::GetString(OverflowKey), stored);
    EXPECT_TRUE(
        capture.Contains("IAPManager: LoadUnfulfilledPayments : more entries than 1000; the first are read, "
                         "the stored journal is kept aside as unfulfilled_payments.Overflow",
                         Engine::LogType::Error));

    Restart();  // what was read took the stored journal's place at once
    EXPECT_EQ(journal->Count(), Cap);
    EXPECT_FALSE(Engine::Prefs::HasKey(OverflowKey + ".2"));
    EXPECT_EQ(journal->Prepared("p-new", "pay-new", "game.p-new", ""), JournalCommit::Refused);
    EXPECT_EQ(journal->StorePurchaseDelivered("p-new", "game.p-new", "GPA.new", "r"), JournalCommit::Refused);
    EXPECT_EQ(journal->Prepared("p0", "pay-0", "game.p0", ""), JournalCommit::Refused) << "its purchase is open";
    ASSERT_EQ(journal->Clear("p0", "done"), JournalCommit::Committed);
    EXPECT_EQ(journal->Prepared("p-new", "pay-new", "game.p-new", ""), JournalCommit::Committed);
}

TEST_F(PurchaseJournalTest, AStoredJournalAtTheCapLoadsWholeAndIsNotSetAside) {
    Engine::Prefs::SetString(JournalKey, Cipher::EncryptString(JournalOf(Cap)));
    ASSERT_TRUE(Engine::Prefs::Save());

    Restart();

    EXPECT_EQ(journal->Count(), Cap);
    EXPECT_FALSE(Engine::Prefs::HasKey(OverflowKey));
}

}  // namespace
}  // namespace PurchaseTesting
