// A charged purchase whose journal is gone after the backend verified it
// (the app's data cleared, a reinstall, a journal set aside as unreadable):
// the store delivers it again, the backend refuses its used token for good,
// and the shell asks the backend about the purchase's own payment instead of
// closing the transaction. A verified payment is granted and confirmed, a
// fulfilled one confirmed, each once, and neither counts its revenue again.
#include <filesystem>
#include <ostream>

#include "IAPTestSupport.h"

namespace IAPTesting {
namespace {

enum class Loss { DataCleared, JournalUnreadable };

struct LostCase {
    const char* name;
    PurchaseStep killedAt;
    Loss loss;
    unsigned revenueCount;  // in the save at the end: the one that counted it, or none
};

void PrintTo(const LostCase& c, std::ostream* out) { *out << c.name; }

class IAPLostJournalTest : public IAPTest, public ::testing::WithParamInterface<LostCase> {
protected:
    // The next process finds the journal gone or unreadable.
    void RelaunchWithout(Loss loss) {
        if (loss == Loss::JournalUnreadable) {
            Engine::Prefs::SetString(std::string(IAP::UnfulfilledPayments::prefsKey), "text that does not decipher");
            ASSERT_TRUE(Engine::Prefs::Save());
        } else {
            Engine::Prefs::ResetForTests();
            for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(PrefsFile().string() + suffix);
        }
        Relaunch();
    }
};

TEST_P(IAPLostJournalTest, TheRedeliveredPurchaseIsGrantedAndConfirmedOnceWithoutCountingItAgain) {
    auto iap = StartOnFrames();
    KillAt(GetParam().killedAt);
    Purchase(iap, GameGems);
    ASSERT_TRUE(framesOfNoTime.Until("the kill at its step", [&] { return killed; }));
    RelaunchWithout(GetParam().loss);

    iap = StartOnFrames();
    ASSERT_TRUE(framesOfNoTime.Until("the redelivered purchase's pending entry", [&] {
        const auto entry = iap->Journal().Find(Gems);
        return entry && entry->pending && !entry->Receipt.empty();
    }));
    auto recovered = Recover(iap);
    AwaitOnFrames(recovered);
    ASSERT_TRUE(framesOfNoTime.Until("the purchase's end", [&] { return !iap->IsPurchaseInProgress(); }));

    EXPECT_TRUE(recovered->success);
    EXPECT_EQ(Posts("check"), 1u);
    const auto transactions = Transactions();
    ASSERT_EQ(transactions.size(), 1u);
    const auto grants = Grants();
    ASSERT_EQ(grants.size(), 1u);
    EXPECT_EQ(grants[0]["purchaseToken"], transactions[0].transactionId);
    EXPECT_EQ(grants[0]["paymentId"], transactions[0].payload) << "the purchase's own payment";
    EXPECT_TRUE(transactions[0].confirmed);
    EXPECT_EQ(transactions[0].confirms, 1);
    EXPECT_EQ(iap->Journal().Count(), 0u);
    EXPECT_EQ(Record()->RevenueCount(), GetParam().revenueCount);
    EXPECT_EQ(Record()->RevenueUSDCents(), GetParam().revenueCount * 499u);
}

INSTANTIATE_TEST_SUITE_P(
    EachLoss, IAPLostJournalTest,
    ::testing::Values(
        LostCase{"VerifiedThenDataCleared", PurchaseStep::VerifyAnswered, Loss::DataCleared, 0},
        LostCase{"VerifiedThenJournalUnreadable", PurchaseStep::VerifyAnswered, Loss::JournalUnreadable, 1},
        LostCase{"FulfilledThenDataCleared", PurchaseStep::FulfilAnswered, Loss::DataCleared, 0},
        LostCase{"FulfilledThenJournalUnreadable", PurchaseStep::FulfilAnswered, Loss::JournalUnreadable, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace IAPTesting
