// The revenue of a verified purchase that the player record cannot take when
// the verify answers (the storage not fully initialised yet, a save without
// a common section) waits in its journal entry, committed with the VERIFIED
// mark, until the record can take it; the purchase goes on meanwhile, and
// the revenue is counted once.
#include <functional>
#include <ostream>

#include "IAPTestSupport.h"

namespace IAPTesting {
namespace {

namespace Save = DadodeZOZ::Save;

// The storage the purchase service finds in place of the launch's.
std::shared_ptr<Save::Storage> NotFullyInitialised() {
    auto storage = std::make_shared<Save::Storage>();
    storage->InitializeStorage({std::make_shared<Save::StorageCommon>()}, false);
    return storage;
}

std::shared_ptr<Save::Storage> WithoutCommonSection() {
    auto storage = std::make_shared<Save::Storage>();
    storage->InitializeStorage({}, true);
    return storage;
}

struct RecordCase {
    const char* name;
    std::shared_ptr<Save::Storage> (*storage)();
};

void PrintTo(const RecordCase& c, std::ostream* out) { *out << c.name; }

class IAPRevenueTest : public IAPTest {
protected:
    static void Install(std::shared_ptr<Save::Storage> storage) {
        Core::Singleton<Core::SDK>::Instance().InstallDependency(std::move(storage));
    }
};

class IAPRevenueRecordTest : public IAPRevenueTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(IAPRevenueRecordTest, ThePurchaseGoesOnAndItsRevenueWaitsInTheJournalUntilTheRecordTakesIt) {
    auto iap = StartOnFrames();
    Install(GetParam().storage());

    auto answer = Purchase(iap, GameGems);
    AwaitOnFrames(answer);
    ASSERT_TRUE(framesOfNoTime.Until("the purchase's end", [&] { return !iap->IsPurchaseInProgress(); }));

    EXPECT_TRUE(answer->success);
    EXPECT_EQ(Posts("verify"), 1u);
    EXPECT_EQ(Grants().size(), 1u);
    EXPECT_EQ(Transactions()[0].confirms, 1);
    const auto kept = iap->Journal().Find(Gems);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(IAP::UnfulfilledPayments::KeptForRevenue(*kept));
    ASSERT_TRUE(kept->revenue);
    EXPECT_EQ(kept->revenue->count, 1u);
    EXPECT_EQ(kept->revenue->cents, 499u);

    iap = RestartOnFrames();  // the launch's record, from the disk
    ASSERT_TRUE(framesOfNoTime.Until("the emptied journal", [&] { return iap->Journal().Count() == 0; }));

    EXPECT_EQ(Record()->RevenueCount(), 1u);
    EXPECT_EQ(Record()->RevenueUSDCents(), 499u);
    EXPECT_GT(Record()->LastRevenueTime(), 0u);
    iap = RestartOnFrames();
    StepFrames(100);
    EXPECT_EQ(Record()->RevenueCount(), 1u) << "counted once";
}

INSTANTIATE_TEST_SUITE_P(EachRecord, IAPRevenueRecordTest,
                         ::testing::Values(RecordCase{"NotFullyInitialised", NotFullyInitialised},
                                           RecordCase{"WithoutCommonSection", WithoutCommonSection}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IAPRevenueTest, RevenueTheRecordCouldNotTakeSurvivesAKillAfterTheVerifyAnswer) {
    auto iap = StartOnFrames();
    atStep[PurchaseStep::VerifySent] = [] { Install(NotFullyInitialised()); };
    KillAt(PurchaseStep::VerifyAnswered);
    Purchase(iap, GameGems);
    ASSERT_TRUE(framesOfNoTime.Until("the kill at its step", [&] { return killed; }));

    iap = RestartOnFrames();
    ASSERT_TRUE(framesOfNoTime.Until("the revenue in the record", [&] { return Record()->RevenueCount() == 1u; }));
    auto recovered = Recover(iap);
    AwaitOnFrames(recovered);
    ASSERT_TRUE(framesOfNoTime.Until("the purchase's end", [&] { return !iap->IsPurchaseInProgress(); }));

    EXPECT_TRUE(recovered->success);
    EXPECT_EQ(Posts("verify"), 1u);
    EXPECT_EQ(Grants().size(), 1u);
    EXPECT_EQ(Record()->RevenueCount(), 1u);
    EXPECT_EQ(Record()->RevenueUSDCents(), 499u);
    EXPECT_EQ(iap->Journal().Count(), 0u);
}

}  // namespace
}  // namespace IAPTesting
