// Binding, deletion and logins that go through a provider, against the
// emulated backend and the social SDK stand-in.
#include <gtest/gtest.h>

#include "AccountTestSupport.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Prefs.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Account/CredentialStore.h"

namespace AccountTesting {
namespace {

namespace Prefs = RovuzoVurozarur::Utility::Prefs;
namespace Store = DadodeZOZ::Account::CredentialStore;
using Scripted = Vendors::Outcome;
using Vendors::SocialLogin::SocialSdk;

// Runs binds, deletions and provider logins from a launched account through to the host's player
// records, with the social SDK's answers scripted per test. Each test launches, issues a call,
// awaits its recorded callbacks and then compares three places: the account, the saved record and
// the host. Scripted outcomes and reachability are shared state, so they must be set before the
// call they are meant to affect. A bind or login that needs a social sign-in also has to wait
// until the SDK is initialised.
class AccountBind : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        Social().Scripted().SetDelay(std::chrono::milliseconds(20));
    }
    static SocialSdk& Social() { return SocialSdk::Shared(); }

    // An empty credential is meaningful here: it is how the tests ask the account to obtain one
    // through the social sign-in.
    static API::BindRequest BindOf(API::Provider provider, const std::string& credential) {
        API::BindRequest request;
        request.set_provider(provider);
        request.set_credential(credential);
        return request;
    }
    // The identities the host knows for `playerId`, as "Provider:identifier".
    std::vector<std::string> Identities(std::int64_t playerId) {
        std::vector<std::string> out;
        // The copy must outlive the loop. Iterating over a member of the temporary that Players()
        // returns would leave the range dangling.
        const auto players = Players();
        for (const auto& identity : players.at(playerId)["identities"])
            out.push_back(identity["provider"].get<std::string>() + ":" + identity["identifier"].get<std::string>());
        return out;
    }
    // A launch whose automatic login waits for the network, on a record that
    // knows a social id and no device id anywhere.
    std::shared_ptr<Account> LaunchSocialWithoutDeviceId() {
        // Switched off before the launch so the automatic login cannot start, and on again before
        // returning. No frame runs in between, so a caller that wants the login to keep waiting
        // has to switch it off again before it steps frames.
        Engine::Network::SetReachability(Engine::NetworkReachability::NotReachable);
        auto account = Launch([](Save::StorageCommon& common) {
            // The device id is cleared in the environment and in the record, since either one
            // would give the login an identifier and skip the social sign-in.
            Core::SDK::Env().SetDeviceId("");
            common.SetDeviceId("");
            common.SetFacebookId("fb-user");
        });
        Engine::Network::SetReachability(Engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        return account;
    }
};

}  // namespace

TEST_F(AccountBind, BindingASocialAccountKeepsTheSessionAndTheStatus) {
    auto account = LaunchLoggedIn();
    // Taken before the bind, to show afterwards that adding an identity to the same player does
    // not replace the session.
    const std::string token = account->Token();
    const std::int64_t player = Common()->PlayerId();
    const API::BindRequest request = BindOf(API::Provider::PROVIDER_FACEBOOK, "fb-1");
    auto bound = Bind(&request);
    Await(bound, *this);
    ASSERT_EQ(bound->successes, 1) << bound->errorNo;
    EXPECT_TRUE(bound->response.success());
    EXPECT_EQ(bound->response.new_player_id(), player);
    EXPECT_EQ(account->Token(), token);
    EXPECT_EQ(account->LoginStatus(), LoginStatus::LOGIN);
    EXPECT_EQ(Common()->PlayerId(), player);
    EXPECT_EQ(Identities(player), (std::vector<std::string>{"Device:" + DeviceId, "Facebook:fb-1"}));
}

TEST_F(AccountBind, BindingAnAccountOfAnotherPlayerSwitchesToThatPlayer) {
    // Logging in from outside first makes "fb-2" belong to a player of its own, which turns the
    // later bind into a switch and not an addition.
    const API::LoginResponse owner = OutsideLogin("fb-2", API::Provider::PROVIDER_FACEBOOK);
    auto account = LaunchLoggedIn();
    const std::int64_t mine = Common()->PlayerId();
    ASSERT_NE(mine, owner.player_id());
    // A marker in the old player's record: the count of zero after the bind proves that the switch
    // emptied the extensions.
    Common()->Extensions().Add("level", "12");

    const API::BindRequest request = BindOf(API::Provider::PROVIDER_FACEBOOK, "fb-2");
    auto bound = Bind(&request);
    Await(bound, *this);
    ASSERT_EQ(bound->successes, 1) << bound->errorNo;
    EXPECT_EQ(bound->response.new_player_id(), owner.player_id());
    // Checked first because the comparison below would also hold for two empty tokens.
    ASSERT_FALSE(bound->response.new_access_token().empty());
    EXPECT_EQ(account->Token(), bound->response.new_access_token());
    EXPECT_EQ(account->RefreshToken(), bound->response.new_refresh_token());
    EXPECT_EQ(Store::ReadText(Store::TokenKey), account->Token());
    EXPECT_EQ(Common()->PlayerId(), owner.player_id());
    EXPECT_EQ(Common()->Extensions().Count(), 0u) << "another player's record";
    EXPECT_EQ(account->LoginStatus(), LoginStatus::LOGIN) << "binding never changes the status";
    // After a switch the login response and the record name different players. Code that needs the
    // current player has to read the record.
    EXPECT_EQ(account->LoginResult()->player_id(), mine) << "the login response stays";
}

TEST_F(AccountBind, ADeviceBindWithoutCredentialGoesThroughTheSocialSignIn) {
    auto account = LaunchLoggedIn();
    const std::int64_t player = Common()->PlayerId();
    // The sign-in needs an initialised SDK, and initialisation finishes some frames after the
    // launch. Without this wait the result would depend on timing.
    ASSERT_TRUE(frames.Until("the social SDK's initialisation", [] { return Social().IsInitialized(); }));
    // Although the request says device, the identity that reaches the host is a Facebook one, with
    // the SDK's access token as its identifier.
    const API::BindRequest request = BindOf(API::Provider::PROVIDER_DEVICE, "");
    auto bound = Bind(&request);
    Await(bound, *this);
    ASSERT_EQ(bound->successes, 1) << bound->errorNo << " " << bound->errorMsg;
    const auto token = Social().CurrentAccessToken();
    ASSERT_TRUE(token.has_value());
    EXPECT_EQ(Identities(player).back(), "Facebook:" + token->tokenString);
    const auto logins = Social().Log().Calls("LogInWithReadPermissions");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].Argument("permissions"), "public_profile,user_friends");
}

TEST_F(AccountBind, ProviderCancelAndErrorReachTheCallerAsTheirPairs) {
    auto account = LaunchLoggedIn();
    ASSERT_TRUE(frames.Until("the social SDK's initialisation", [] { return Social().IsInitialized(); }));
    const API::BindRequest request = BindOf(API::Provider::PROVIDER_FACEBOOK, "");
    struct Case {
        Scripted outcome;
        std::string errorNo, errorMsg;
    };
    // A cancellation gets fixed wording and drops the SDK's own "closed". Another code passes the
    // SDK's message on, and an empty message falls back to a general text, so the caller is not
    // left with a blank one.
    const Case cases[] = {
        {Scripted::Fail(SocialSdk::CancelledCode, "closed"), "USER_CANCELED", "User canceled bind"},
        {Scripted::Fail(190, "session invalid"), "PROVIDER_LOGIN_FAILED", "session invalid"},
        {Scripted::Fail(190, ""), "PROVIDER_LOGIN_FAILED", "Provider login failed"},
    };
    for (const Case& c : cases) {
        // One outcome is queued for the one sign-in of this round, so the cases do not run into
        // each other.
        Social().Scripted().Queue("LogIn", c.outcome);
        auto bound = Bind(&request);
        Await(bound, *this);
        EXPECT_EQ(bound->errors, 1);
        EXPECT_EQ(bound->errorNo, c.errorNo);
        EXPECT_EQ(bound->errorMsg, c.errorMsg);
        // Runs on for longer than the SDK's 20 ms delay, so that a second callback would have time
        // to show up in the count.
        frames.For(0.05);
        EXPECT_EQ(bound->Calls(), 1) << "one answer per call";
    }
    // The null request is answered inside the call itself, which is why the result is read without
    // waiting.
    auto none = Bind(nullptr);
    EXPECT_EQ(none->errorNo, "INVALID_REQUEST");
    EXPECT_EQ(none->errorMsg, "BindRequest is null");
    EXPECT_EQ(account->LoginStatus(), LoginStatus::LOGIN);
}

// The stored social id only selects the provider. The identifier sent is still the device id, so
// the host sees "Facebook:" followed by the device id and not by "fb-user".
TEST_F(AccountBind, AStoredSocialIdWithADeviceIdLogsInWithThatProviderAndTheDeviceId) {
    auto account = Launch([](Save::StorageCommon& common) { common.SetFacebookId("fb-user"); });
    ASSERT_TRUE(frames.Until("the login", [&] { return account->HasLogin(); }));
    const auto players = Players();
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(Identities(players.begin()->first), std::vector<std::string>{"Facebook:" + DeviceId});
    EXPECT_EQ(Social().Log().Count("LogInWithReadPermissions"), 0u) << "no sign-in needed";
}

TEST_F(AccountBind, WithoutAnyDeviceIdTheLoginGoesThroughTheSocialSignInFirst) {
    auto account = LaunchSocialWithoutDeviceId();
    Engine::Network::SetReachability(Engine::NetworkReachability::NotReachable);  // keep the automatic login waiting
    ASSERT_TRUE(frames.Until("the social SDK's initialisation", [] { return Social().IsInitialized(); }));
    struct Case {
        Scripted outcome;
        std::string errorNo, errorMsg;
    };
    // Both outcomes end the login at the sign-in, with the wording for a login where the bind test
    // expects "User canceled bind". Neither may post anything to the host, which is checked after
    // the loop.
    for (const Case& c :
         {Case{Scripted::Fail(SocialSdk::CancelledCode, "closed"), "USER_CANCELED", "User canceled login"},
          Case{Scripted::Fail(7, "no connection"), "PROVIDER_LOGIN_FAILED", "no connection"}}) {
        Social().Scripted().Queue("LogIn", c.outcome);
        auto login = Login();
        Await(login, *this);
        EXPECT_EQ(login->errorNo, c.errorNo);
        EXPECT_EQ(login->errorMsg, c.errorMsg);
    }
    EXPECT_TRUE(host.PostTimes(LoginPath).empty());

    // The login needs the network once the sign-in has succeeded. No outcome is queued this time,
    // so the SDK signs in and its token becomes the identifier.
    Engine::Network::SetReachability(Engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    auto login = Login();
    Await(login, *this);
    ASSERT_EQ(login->successes, 1) << login->errorNo << " " << login->errorMsg;
    const auto players = Players();
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(Identities(players.begin()->first),
              std::vector<std::string>{"Facebook:" + Social().CurrentAccessToken()->tokenString});
    EXPECT_EQ(players.begin()->second["vars"]["is_limited"], "False");
    EXPECT_TRUE(account->HasLogin());
}

TEST_F(AccountBind, DeletionLogsOutLocallyAndKeepsThePlayerRecord) {
    auto account = LaunchLoggedIn();
    const std::int64_t player = Common()->PlayerId();
    auto none = Delete(nullptr);
    EXPECT_EQ(none->errorNo, "INVALID_REQUEST");
    EXPECT_EQ(none->errorMsg, "DeleteAccountRequest is null");

    // Confirmation is left unset here and set in the second deletion further down. Both must
    // succeed, so a caller need not fill it in.
    API::DeleteAccountRequest unconfirmed;  // the account confirms it
    auto deleted = Delete(&unconfirmed);
    Await(deleted, *this);
    ASSERT_EQ(deleted->successes, 1) << deleted->errorNo;
    EXPECT_TRUE(deleted->response.success());
    EXPECT_EQ(account->LoginStatus(), LoginStatus::LOGOUT);
    EXPECT_EQ(account->Token(), "");
    EXPECT_FALSE(account->RefreshToken().has_value());
    // All three stored credentials have to go. A token left behind would make the next start wait
    // for a login as if a session still existed.
    for (const char* key : {Store::TokenKey, Store::RefreshTokenKey, Store::LoginResponseKey})
        EXPECT_FALSE(Prefs::HasKey(key)) << key;
    EXPECT_EQ(Common()->PlayerId(), player) << "the record stays";
    EXPECT_EQ(State()["accounts"]["deletedPlayers"], nlohmann::json::array({player}));

    // The deletion also ended the session, so a repeat is an error. The log line must carry the
    // same pair the caller received.
    auto again = Delete(&unconfirmed);
    Await(again, *this);
    EXPECT_EQ(again->errors, 1) << "no player any more";
    EXPECT_TRUE(Logged("DeleteAccount failure: errno=" + again->errorNo + ", errmsg=" + again->errorMsg));

    // The same device logs in once more and is a new user, because the deleted player no longer
    // owns that identity.
    auto login = Login();
    Await(login, *this);
    ASSERT_EQ(login->successes, 1);
    EXPECT_TRUE(login->response.is_new_user());
    API::DeleteAccountRequest confirmed;
    confirmed.set_confirm(true);
    auto second = Delete(&confirmed);
    Await(second, *this);
    EXPECT_EQ(second->successes, 1) << second->errorNo;
    EXPECT_EQ(account->LoginStatus(), LoginStatus::LOGOUT);
}

}  // namespace AccountTesting
