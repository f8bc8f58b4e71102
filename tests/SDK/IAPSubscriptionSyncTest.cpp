// Subscriptions synchronised from the store's receipts into the stored
// records: born, renewed and expired with one announcement each, saved
// before they are announced, dates read as UTC, and the 60 s and resume checks.
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "Engine/Console/Console.h"
#include "IAPSubscriptionTestSupport.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/TimeDate.h"

namespace {

using namespace SubscriptionTesting;
using Strings = std::vector<std::string>;

TEST_F(SubscriptionTest, AnActiveSubscriptionIsAnnouncedOnceAndRecordedFromTheStoresReceipt) {
    Buy("vip_month");
    const auto active = keeper->SyncLocalSubscriptionState();
    EXPECT_EQ(TakeEvents(), Strings{"Subscribed:vip_month"});
    ASSERT_EQ(active.size(), 1u);
    EXPECT_TRUE(active.contains("vip_month"));

    const auto transaction = store->Transactions().back();
    Details record;
    ASSERT_TRUE(Stored().TryGetValue("vip_month", record));
    EXPECT_EQ(record.ProductId(), "vip_month");
    EXPECT_EQ(record.TransactionId(), transaction.orderId);  // the receipt's original transaction id
    EXPECT_EQ(record.PurchaseDate(), transaction.purchaseTimeMs);
    // The clock has not moved since the purchase, so the period runs from 1 March 09:00 to 31
    // March 09:00 UTC.
    EXPECT_EQ(record.ExpireDate(), Ms(storeNow + Month));
    EXPECT_EQ(record.CancelDate(), 0);
    // 30 days of 86,400,000 ms each, which is 2,592,000,000 ms.
    EXPECT_EQ(record.SubscriptionPeriod(), std::chrono::milliseconds(Month).count());
    EXPECT_TRUE(record.IsAutoRenewing());
    EXPECT_FALSE(record.IsCancelled());
    EXPECT_NE(record.SkuDetails().value_or("").find("vip_month"), std::string::npos);

    keeper->SyncLocalSubscriptionState();
    EXPECT_TRUE(TakeEvents().empty()) << "the same receipt announced again";
}

TEST_F(SubscriptionTest, TheRecordIsSavedBeforeSubscribedIsRaised) {
    Buy("vip_month");
    bool savedWhenRaised = false;
    // The hook runs inside the sync call, at the moment the event is raised. Looking at the saved
    // document after the sync would also pass if the save came second.
    onSubscribed = [&](const IAP::EventSubscriptionSubscribed&) {
        const auto stored = SaveTesting::StoredDocument()["StorageCommon"]["subscriptions"];
        savedWhenRaised = stored.dump().find("\"vip_month\"") != std::string::npos;
    };
    keeper->SyncLocalSubscriptionState();
    EXPECT_EQ(TakeEvents(), Strings{"Subscribed:vip_month"});
    EXPECT_TRUE(savedWhenRaised) << "a listener ran ahead of the saved record";
}

TEST_F(SubscriptionTest, ARenewalIsAnnouncedWithTheNewExpiryAndStoresIt) {
    Buy("vip_month");
    keeper->SyncLocalSubscriptionState();
    // Drops the Subscribed event of the first sync, so the next expectation sees only what the
    // renewal raises.
    TakeEvents();
    storeNow += Month + 1h;  // the store renewed it at the end of the first period
    keeper->SyncLocalSubscriptionState();
    EXPECT_EQ(TakeEvents(), Strings{"Renewal:vip_month"});
    ASSERT_FALSE(infos.empty());
    // The new period starts where the first one ended, not when the sync noticed it: storeNow is
    // 31 March 10:00, an hour earlier is the end of the first period, and 30 days on gives 30
    // April 09:00.
    EXPECT_EQ(SubscriptionKeeper::ToUnixTimeMilliseconds(infos.back().expireDate), Ms(storeNow - 1h + Month));
    EXPECT_EQ(Stored()["vip_month"].ExpireDate(), Ms(storeNow - 1h + Month));
    keeper->SyncLocalSubscriptionState();
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(SubscriptionTest, AnEndedSubscriptionOfTheGameLosesItsRecordWithOneAnnouncement) {
    Buy("vip_month");
    keeper->SyncLocalSubscriptionState();
    Details legacy;
    legacy.SetProductId("legacy_sub");
    Stored().Set("legacy_sub", legacy);  // not one of the game's subscription ids
    // The details still carry the product id legacy_sub, yet the event expected below names
    // vip_year: the key of the record decides which subscription has expired.
    Stored().Set("vip_year", legacy);    // one of them, never active
    TakeEvents();

    // Cancelling alone does not end the subscription; it stops the renewal, so the clock must also
    // pass the end of the paid month.
    store->CancelSubscription("vip_month");
    storeNow += Month + 1h;
    const auto active = keeper->SyncLocalSubscriptionState();
    EXPECT_TRUE(active.empty());
    EXPECT_EQ(TakeEvents(), (Strings{"Expired:vip_month", "Expired:vip_year"}));
    EXPECT_FALSE(Stored().ContainsKey("vip_month"));
    EXPECT_FALSE(Stored().ContainsKey("vip_year"));
    EXPECT_TRUE(Stored().ContainsKey("legacy_sub"));
    keeper->SyncLocalSubscriptionState();
    EXPECT_TRUE(TakeEvents().empty()) << "expired announced twice";
}

TEST_F(SubscriptionTest, AnExpiryTheStoreCannotTellCountsForTheSyncButNotForTheResumeCheck) {
    Buy("vip_old");
    // vip_old is listed with reportsExpiry false. The local check leaves such a subscription out,
    // while the sync further down accepts it as active.
    EXPECT_TRUE(keeper->GetLocalAvailableSubscriptionInfos().empty());
    keeper->OnPauseChanged(false);  // no record, but nothing the resume check counts
    EXPECT_TRUE(TakeEvents().empty());

    const auto active = keeper->SyncLocalSubscriptionState();
    EXPECT_TRUE(active.contains("vip_old"));
    EXPECT_EQ(TakeEvents(), Strings{"Subscribed:vip_old"});
    EXPECT_EQ(Stored()["vip_old"].ExpireDate(), 0) << "no date is stored as 0";
}

TEST_F(SubscriptionTest, OnResumeWithoutRecordsAnActiveSubscriptionIsSyncedAtOnce) {
    Buy("vip_month");
    // True means the app is being paused, which must not start a sync; false is the resume.
    keeper->OnPauseChanged(true);
    EXPECT_TRUE(TakeEvents().empty());
    Engine::Console::Capture capture;
    keeper->OnPauseChanged(false);
    EXPECT_EQ(TakeEvents(), Strings{"Subscribed:vip_month"});
    EXPECT_TRUE(
        capture.Contains("IAPManager: No subscriptions found, force checking subscriptions on application focus."));
    keeper->OnPauseChanged(false);  // a record exists now
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(SubscriptionTest, IsSubscribedNeedsBothTheLastSyncAndTheStoredRecord) {
    Details stale;
    stale.SetProductId("vip_year");
    // The record is written by hand and no sync has run, so only one of the two conditions holds.
    Stored().Set("vip_year", stale);
    EXPECT_FALSE(keeper->IsSubscribed("vip_year")) << "a record the last sync did not find active";

    Buy("vip_month");
    keeper->SyncLocalSubscriptionState();
    EXPECT_TRUE(keeper->IsSubscribed("vip_month"));
    // The keeper's id mapping cuts the five characters of "game.", which leaves vip_month.
    EXPECT_TRUE(keeper->IsSubscribed("game.vip_month")) << "game ids are mapped";
    ASSERT_TRUE(keeper->GetAvailableSubscriptionInfo("game.vip_month"));
    EXPECT_EQ(keeper->GetAvailableSubscriptionInfo("vip_month")->productId, "vip_month");
    EXPECT_FALSE(keeper->IsSubscribed(""));

    // The last sync still counts vip_month as active, so now only the record is absent: the
    // reverse of the vip_year case above.
    Stored().Remove("vip_month");  // the map of the current store platform lacks it
    EXPECT_FALSE(keeper->IsSubscribed("vip_month"));
    EXPECT_FALSE(keeper->GetAvailableSubscriptionInfo("vip_month"));

    // Brings the record back, so that the next answer is false because of `initialized` and not
    // because the record is absent.
    keeper->SyncLocalSubscriptionState();
    initialized = false;
    EXPECT_FALSE(keeper->IsSubscribed("vip_month"));
    // The empty result means that nothing was looked up, not that nothing is active; treating it
    // as the latter would expire vip_month and delete its record.
    EXPECT_TRUE(keeper->SyncLocalSubscriptionState().empty());
    EXPECT_TRUE(Stored().ContainsKey("vip_month")) << "a sync before initialisation changed the records";
}

// The device's zone is set far from UTC for the test; the dates stay UTC.
class SubscriptionInAnotherZone : public SubscriptionTest {
protected:
    // The zone is changed before the base class launches the app, so the whole setup already runs
    // in it. tzset makes the C library read TZ again.
    void SetUp() override {
        // Copied into a string, because the pointer from getenv may not survive the setenv that
        // follows.
        if (const char* zone = std::getenv("TZ")) previousZone = zone;
        setenv("TZ", "JST-9", 1);
        tzset();
        SubscriptionTest::SetUp();
    }
    // The base class is torn down while the test's zone still applies; only then is the process
    // given back the zone it had.
    void TearDown() override {
        SubscriptionTest::TearDown();
        if (previousZone)
            setenv("TZ", previousZone->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // Empty when TZ was not set at all, in which case it is removed again instead of being set to
    // some value.
    std::optional<std::string> previousZone;
};

TEST_F(SubscriptionInAnotherZone, SubscriptionDatesAreReadAsUtc) {
    Buy("vip_month");
    keeper->SyncLocalSubscriptionState();
    const auto record = Stored()["vip_month"];
    EXPECT_EQ(record.PurchaseDate(), Ms(storeNow));
    EXPECT_EQ(record.ExpireDate(), Ms(storeNow + Month));
    EXPECT_EQ(SubscriptionKeeper::ToUnixTimeMilliseconds(Store::NoStoreDate), 0);
    // A date before 1970 gives 0 like the absent date, not a negative number of milliseconds.
    EXPECT_EQ(SubscriptionKeeper::ToUnixTimeMilliseconds(
                  Store::StoreDate{std::chrono::local_days{std::chrono::year{1899} / 12 / 31}}),
              0);
    // Midnight of 2 January 1970 is one day after the epoch, 86,400,000 ms. Read in the test's
    // zone, nine hours ahead of UTC, it would give 54,000,000.
    EXPECT_EQ(SubscriptionKeeper::ToUnixTimeMilliseconds(
                  Store::StoreDate{std::chrono::local_days{std::chrono::year{1970} / 1 / 2}}),
              86400000);
}

// At namespace scope because the clock is handed over as a plain function pointer, which cannot
// capture the fixture. It is separate from storeNow, the store's own clock.
std::chrono::system_clock::time_point wallNow;
std::chrono::system_clock::time_point WallNow() { return wallNow; }

TEST_F(SubscriptionTest, ThePeriodicCheckSyncsAtMostOnceAMinuteAndAnnouncesTheFirstCheck) {
    wallNow = storeNow;
    DadodeZOZ::Core::SDKUtil::TimeDate::SetNowForTests(&WallNow);
    Engine::Console::Capture capture;
    keeper->CheckSubscription();
    EXPECT_EQ(TakeEvents(), Strings{"Initialized"});
    EXPECT_TRUE(keeper->FirstCheckingFinished());
    EXPECT_EQ(keeper->NextFetchingTime(), Ms(wallNow) + 60000);
    EXPECT_TRUE(capture.Contains("IAPManager: Next fetching time " + std::to_string(Ms(wallNow) + 60000) + ", now is " +
                                 std::to_string(Ms(wallNow))));
    EXPECT_TRUE(capture.Contains("IAPManager: Subscriptions initialized."));

    Buy("vip_month");
    // One millisecond short of the next fetching time, which is 60,000 ms after the first check.
    // The step of 1 ms below lands exactly on it, and that already counts as due.
    wallNow += 59999ms;
    keeper->CheckSubscription();
    EXPECT_TRUE(TakeEvents().empty()) << "synced before the minute was over";
    wallNow += 1ms;
    keeper->CheckSubscription();
    EXPECT_EQ(TakeEvents(), Strings{"Subscribed:vip_month"}) << "Initialized is raised once";
    // The replaced clock is not part of the fixture, so it has to be taken out here or later tests
    // would read the frozen wallNow.
    DadodeZOZ::Core::SDKUtil::TimeDate::SetNowForTests(nullptr);
}

}  // namespace
