// The restore of earlier purchases: the owned non-consumables and active
// subscriptions are answered on a later frame, every caller of a running
// restore is answered, and the cases without a restore answer at once.
#include <optional>
#include <string>
#include <vector>

#include "Engine/Console/Console.h"
#include "Engine/Net/Network.h"
#include "IAPSubscriptionTestSupport.h"

namespace {

using namespace SubscriptionTesting;
using Strings = std::vector<std::string>;

// Records each answer of a restore.
struct Answers {
    // One entry per answer, so the size counts how often the callback ran. An answer with nothing
    // to restore is one empty list, while no answer leaves this empty; the tests rely on that
    // difference.
    std::vector<Strings> lists;
    // The callback keeps a pointer to this object, so an Answers has to stay in place until its
    // restore has answered.
    IAP::RestoreCallback Callback() {
        return [this](const Strings& ids) { lists.push_back(ids); };
    }
};

TEST_F(SubscriptionTest, ARestoreListsTheOwnedNonConsumablesAndActiveSubscriptionsOnALaterFrame) {
    Buy("no_ads");
    Buy("gems");     // consumed at its confirm
    Buy("vip_old");  // subscribed, but the store cannot tell whether it expired
    Buy("vip_month");
    Answers answers;
    keeper->RestorePurchases(answers.Callback());
    EXPECT_TRUE(answers.lists.empty()) << "answered inside the call";
    EXPECT_TRUE(keeper->IsRestoring());
    ASSERT_TRUE(frames.Until("the restore's answer", [&] { return !answers.lists.empty(); }));
    // Subscriptions come before non-consumables, although no_ads was bought first. The sync below
    // counts vip_old as subscribed, but without a known expiry it is not listed as restored.
    EXPECT_EQ(answers.lists, std::vector<Strings>{(Strings{"vip_month", "no_ads"})});
    EXPECT_FALSE(keeper->IsRestoring());
    EXPECT_EQ(TakeEvents(), (Strings{"Subscribed:vip_month", "Subscribed:vip_old"})) << "the restore syncs";
}

TEST_F(SubscriptionTest, ASecondRestoreWhileOneRunsAnswersBothCallers) {
    Buy("no_ads");
    Answers first, second;
    keeper->RestorePurchases(first.Callback());
    keeper->RestorePurchases(second.Callback());
    ASSERT_TRUE(frames.Until("both restores' answers", [&] { return !first.lists.empty() && !second.lists.empty(); }));
    EXPECT_EQ(first.lists, std::vector<Strings>{Strings{"no_ads"}});
    EXPECT_EQ(second.lists, std::vector<Strings>{Strings{"no_ads"}});
    EXPECT_EQ(store->Log().Count("RestoreTransactions"), 1u) << "the second caller joins the running restore";

    Answers third;  // a restore after it ended asks the store again
    keeper->RestorePurchases(third.Callback());
    ASSERT_TRUE(frames.Until("the third restore's answer", [&] { return !third.lists.empty(); }));
    EXPECT_EQ(store->Log().Count("RestoreTransactions"), 2u);
    // An ended restore has let go of its callers: the third one asks the store again without
    // answering the first caller a second time.
    EXPECT_EQ(first.lists.size(), 1u);
}

TEST_F(SubscriptionTest, WithoutARestoreTheCallerIsAnsweredAtOnceWithAnEmptyList) {
    Buy("no_ads");
    struct Case {
        const char* name;
        bool initialised, android, iPhonePlayer;
        std::string warning;
    };
    const Case cases[] = {
        {"unsupported platform", true, false, false,
         "IAPManager: RestorePurchases - platform not supported or extensions null"},
        {"not initialised", false, true, false, "IAPManager: RestorePurchases failed - not initialized"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // MakeKeeper's lambda reads this fixture flag at each call, so the value set here decides
        // what the new keeper sees.
        initialized = c.initialised;
        auto other = MakeKeeper(c.android, c.iPhonePlayer);
        Engine::Console::Capture capture;
        Answers answers;
        other->RestorePurchases(answers.Callback());
        // Exactly one answer holding no ids, already there without a frame having run.
        EXPECT_EQ(answers.lists, std::vector<Strings>{Strings{}});
        EXPECT_EQ(capture.Messages(Engine::LogType::Warning), Strings{c.warning});
        EXPECT_FALSE(other->IsRestoring());
    }
    // The last case left `initialized` false, so this call takes the path that would answer at
    // once and has to cope with having no callback.
    keeper->RestorePurchases(nullptr);
    EXPECT_EQ(store->Log().Count("RestoreTransactions"), 0u);
}

TEST_F(SubscriptionTest, AFailedRestoreOrOneWithoutNetworkAnswersAnEmptyList) {
    Buy("no_ads");
    // The scripted failure is meant for the restore below. The player owns no_ads, so the empty
    // list comes from the failure and not from an empty account.
    store->Scripted().Queue("Restore", Vendors::Outcome::Fail(1, "billing service gone"));
    Engine::Console::Capture capture;
    Answers failed;
    keeper->RestorePurchases(failed.Callback());
    ASSERT_TRUE(frames.Until("the failed restore's answer", [&] { return !failed.lists.empty(); }));
    EXPECT_EQ(failed.lists, std::vector<Strings>{Strings{}});
    EXPECT_TRUE(capture.Contains("IAPManager: OnRestoreClick调用时机触发了--1，失败了 message:billing service gone"));

    Engine::Network::SetReachability(Engine::NetworkReachability::NotReachable);
    Answers offline;
    keeper->RestorePurchases(offline.Callback());
    // The result is kept instead of asserted here, because a failing ASSERT would leave the test
    // before the network is reset and later tests would start offline.
    const bool answered = static_cast<bool>(frames.Until("the offline answer", [&] { return !offline.lists.empty(); }));
    Engine::Network::Reset();
    ASSERT_TRUE(answered);
    EXPECT_EQ(offline.lists, std::vector<Strings>{Strings{}});
    EXPECT_TRUE(capture.Contains("IAPManager: CheckSubscriptionState called but network is not reachable"));
}

TEST_F(SubscriptionTest, AStoreAnswerAfterTheKeeperIsGoneIsDropped) {
    Answers answers;
    keeper->RestorePurchases(answers.Callback());
    // Destroys the keeper while its restore is still running, so the store's answer finds nobody
    // to pass it on to the caller.
    keeper.reset();
    ASSERT_TRUE(frames.Settle());  // the store answers meanwhile
    EXPECT_TRUE(answers.lists.empty());
}

}  // namespace
