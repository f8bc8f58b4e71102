// A stored purchase journal that does not decipher or does not read is kept
// aside, never overwritten by the next save, and no other stored data is lost.
#include <gtest/gtest.h>

#include "PurchaseJournalTestSupport.h"

namespace PurchaseTesting {
namespace {

// One well-formed entry. Its last character is the outer closing brace, which the unknown-status
// case cuts off to append a second entry, "coins", and close the object again.
const std::string ValidText = R"({"gems":{"PaymentId":"p1","ProductId":"game.gems","TransactionId":"GPA.1","Status":1,)"
                              R"("Receipt":"r1","UserData":"","pending":true}})";

// Encrypts under the given password, then resets the cipher so that the later load runs without
// that password and cannot decipher the text.
std::string UnderPassword(const std::string& password, const std::string& text) {
    Cipher::SetPassword(password);
    std::string stored = Cipher::EncryptString(text);
    Cipher::ResetForTests();
    return stored;
}

// Swaps one character in the middle for another Base64 letter, so the text still decodes and the
// authentication tag of GCM has to reject it. Needs a non-empty text.
std::string Altered(std::string stored) {
    char& c = stored[stored.size() / 2];
    c = c == 'A' ? 'B' : 'A';
    return stored;
}

struct UnreadableCase {
    const char* name;
    // A function, so that the encryption runs inside the test, after SetUp has reset the cipher,
    // and not during static initialization.
    std::function<std::string()> stored;
    std::size_t entriesRead;
};

// The first five texts fail before there is any JSON to read ("AAAAAAA=" decodes to just 5 bytes);
// the last four decipher and fail in the reading.
const UnreadableCase unreadableCases[] = {
    {"UnderAnotherPassword", [] { return UnderPassword("another build's password", ValidText); }, 0},
    {"Truncated",
     [] {
         const auto s = Cipher::EncryptString(ValidText);
         return s.substr(0, s.size() / 2);
     },
     0},
    {"Altered", [] { return Altered(Cipher::EncryptString(ValidText)); }, 0},
    {"NotBase64", [] { return std::string("%%% not base64 %%%"); }, 0},
    {"ShorterThanANonce", [] { return std::string("AAAAAAA="); }, 0},
    {"NotJson", [] { return Cipher::EncryptString(R"({"gems":{"Receipt":)"); }, 0},
    {"NotAnObject", [] { return Cipher::EncryptString("[1,2]"); }, 0},
    {"AnUnknownStatusAfterAGoodEntry",
     [] { return Cipher::EncryptString(ValidText.substr(0, ValidText.size() - 1) + R"(,"coins":{"Status":9}})"); }, 1},
    {"AMemberOfTheWrongType", [] { return Cipher::EncryptString(R"({"gems":{"pending":"yes"}})"); }, 0},
};

class PurchaseJournalUnreadable : public PurchaseJournalTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(PurchaseJournalUnreadable, IsKeptAsideAndSurvivesTheNextSave) {
    const std::string stored = GetParam().stored();
    Engine::Prefs::SetString("device_id", "dev-1");
    Engine::Prefs::SetString(JournalKey, stored);
    // Restart drops what is only in memory, so the text must be committed first.
    ASSERT_TRUE(Engine::Prefs::Save());
    // Opened before Restart, because the load inside it logs the error.
    Engine::Console::Capture capture;

    Restart();

    EXPECT_EQ(journal->Count(), GetParam().entriesRead);
    EXPECT_TRUE(capture.Contains("kept aside as unfulfilled_payments.Unreadable", Engine::LogType::Error));
    // This commit writes the journal key again, the moment at which the unreadable text would be
    // lost had it stayed only there.
    ASSERT_EQ(journal->Prepared("coins", "pay-2", "game.coins", ""), JournalCommit::Committed);
    Restart();
    EXPECT_EQ(Engine::Prefs::GetString(AsideKey), stored);
    EXPECT_EQ(Engine::Prefs::GetString("device_id"), "dev-1");
    EXPECT_EQ(journal->Find("coins")->PaymentId, "pay-2");
    // With one entry read, gems and the new coins make 2; otherwise coins stands alone.
    EXPECT_EQ(journal->Count(), GetParam().entriesRead + 1);
}

INSTANTIATE_TEST_SUITE_P(Journals, PurchaseJournalUnreadable, ::testing::ValuesIn(unreadableCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PurchaseJournalTest, ASecondUnreadableJournalGoesBesideTheFirst) {
    const std::string first = UnderPassword("one", ValidText);
    const std::string second = UnderPassword("two", ValidText);
    Engine::Prefs::SetString(JournalKey, first);
    ASSERT_TRUE(Engine::Prefs::Save());
    // Moves the first text aside, which frees the journal key for the second.
    Restart();
    Engine::Prefs::SetString(JournalKey, second);
    ASSERT_TRUE(Engine::Prefs::Save());

    Restart();
    Restart();  // loading again finds nothing left to set aside

    EXPECT_EQ(Engine::Prefs::GetString(AsideKey), first);
    EXPECT_EQ(Engine::Prefs::GetString(AsideKey + ".2"), second);
    // A third key would mean that the repeated load had set the same text aside twice.
    EXPECT_FALSE(Engine::Prefs::HasKey(AsideKey + ".3"));
    EXPECT_FALSE(Engine::Prefs::HasKey(JournalKey));
}

}  // namespace
}  // namespace PurchaseTesting
