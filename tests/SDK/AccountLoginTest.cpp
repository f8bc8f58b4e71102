// The account against the emulated backend: the automatic login at start and
// after a restart, its backoff and its wait for the network, credentials at
// rest, token errors and overlapping logins.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "AccountTestSupport.h"
#include "Engine/Core/File.h"
#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Prefs.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Account/CredentialStore.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/EventBus.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Interface/INetwork.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/UserProfile.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/Base64.h"

// Follows the account through its whole session life: start, automatic login, retry, expiry,
// takeover and overlapping logins. Tests prepare the stored credentials, the reachability and the
// host's faults first, since Launch reads the store and the automatic login may begin with the
// next frames. They then step frames until a condition holds and compare the account with the
// credential store and the host's player records. Restart followed by another Launch stands for a
// new run of the game on the same saved data. Events on the shared bus serve to count what was
// applied.
ENGINE_REGISTER_CLASS(AccountTesting::LoginFinishProbe, DadodeZOZ::Core::SDKModule);
ENGINE_REGISTER_CLASS(AccountTesting::RecordPreparer, DadodeZOZ::Core::SDKModule);

namespace AccountTesting {
namespace {

namespace Prefs = RovuzoVurozarur::Utility::Prefs;
namespace Store = DadodeZOZ::Account::CredentialStore;
using Core::EventBus;

// Resolves the network module on each call, so the answer comes from the instance that is current
// after a restart.
bool AuthorizedRequestsPossible() {
    return Core::Singleton<Core::SDK>::Instance().Resolve<DadodeZOZ::Network::INetwork>()->IsRequestCapable(true);
}

using AccountLogin = AccountTest;

}  // namespace

TEST_F(AccountLogin, FirstStartLogsInWithTheDeviceAndARestartIsTheSamePlayer) {
    int loginSuccessEvents = 0;
    EventBus::Subscribe<Core::EventUserLoginSuccess>([&](const auto&) { ++loginSuccessEvents; });
    auto account = Launch();
    // No frame has run since the launch. The status describes what was stored, while the automatic
    // login is already under way beside it.
    EXPECT_EQ(account->LoginStatus(), LoginStatus::LOGOUT) << "nothing stored yet";
    EXPECT_TRUE(account->IsAutoLoginInProgress());
    ASSERT_TRUE(frames.Until("the login", [&] { return account->HasLogin(); }));
    // Waited for separately, because the finish step need not have run by the time the account
    // reports a login.
    ASSERT_TRUE(frames.Until("the login's finish step", [&] { return LoginFinishProbe::Calls() == 1; }));
    EXPECT_FALSE(account->IsAutoLoginInProgress());
    EXPECT_EQ(loginSuccessEvents, 1);
    EXPECT_EQ(Errors(), std::vector<std::string>{});

    const auto players = Players();
    ASSERT_EQ(players.size(), 1u);
    // These names refer into the local copy of the players, so the id can still be compared after
    // the restart.
    const auto& [playerId, player] = *players.begin();
    EXPECT_EQ(player["identities"][0]["provider"], "Device");
    EXPECT_EQ(player["identities"][0]["identifier"], DeviceId);
    EXPECT_EQ(account->Token(), player["accessToken"]);
    EXPECT_EQ(*account->RefreshToken(), player["refreshToken"]);
    EXPECT_EQ(Common()->PlayerId(), playerId);
    EXPECT_TRUE(account->LoginResult()->is_new_user());

    Restart();
    account = Launch();
    // In this state a token is present but must not be used yet: authorised requests stay refused
    // until the new login has succeeded.
    EXPECT_EQ(account->LoginStatus(), LoginStatus::LOGIN_LOCKING) << "a stored token waits for the login";
    EXPECT_FALSE(AuthorizedRequestsPossible());
    EXPECT_TRUE(account->LoginResult().has_value()) << "the stored response is read back";
    EXPECT_EQ(Common()->PlayerId(), playerId) << "the record was saved";
    ASSERT_TRUE(frames.Until("the login and its finish step",
                             [&] { return account->HasLogin() && LoginFinishProbe::Calls() == 1; }));
    EXPECT_TRUE(AuthorizedRequestsPossible());
    EXPECT_FALSE(account->LoginResult()->is_new_user());
    EXPECT_EQ(account->LoginResult()->player_id(), playerId);
    EXPECT_EQ(Players().size(), 1u);
    // Two logins for one player show that a restart logs in again and does not simply carry on
    // with the stored token.
    EXPECT_EQ(Players().at(playerId)["logins"], 2);
}

TEST_F(AccountLogin, NoTokenIsReadableInTheStoreFileOrItsLog) {
    auto account = LaunchLoggedIn();
    const std::string token = account->Token();
    const std::string refreshToken = *account->RefreshToken();
    // An empty token would be found at position 0 of any text, and the searches below would then
    // fail for the wrong reason.
    ASSERT_FALSE(token.empty());
    ASSERT_FALSE(refreshToken.empty());

    // Recent writes may still sit in the write-ahead log beside the main file, so a search of the
    // main file alone could miss a readable token.
    for (const auto& file : {PrefsFile(), std::filesystem::path(PrefsFile().string() + "-wal")}) {
        const std::string raw = Engine::File::ReadFile(file).value_or("");
        EXPECT_EQ(raw.find(token), std::string::npos) << file;
        EXPECT_EQ(raw.find(refreshToken), std::string::npos) << file;
    }
    // An absent file reads as empty and contains no token either. At least one of the two must
    // hold data for the searches to mean anything.
    EXPECT_FALSE(Engine::File::ReadFile(PrefsFile()).value_or("").empty() &&
                 Engine::File::ReadFile(PrefsFile().string() + "-wal").value_or("").empty())
        << "something was written";
    // Prefs returns the value as it is stored, still enciphered, whereas ReadText further down
    // gives back the plain token.
    for (const char* key : {Store::TokenKey, Store::RefreshTokenKey, Store::LoginResponseKey}) {
        ASSERT_TRUE(Prefs::HasKey(key)) << key;
        EXPECT_EQ(Prefs::GetString(key).find(token), std::string::npos) << key;
    }
    EXPECT_EQ(Store::ReadText(Store::TokenKey), token);
    for (const std::string& line : Errors()) EXPECT_EQ(line.find(token), std::string::npos) << line;
}

TEST_F(AccountLogin, CredentialsStoredInThePlainFormAreReadAndEncipheredAtTheNextLogin) {
    API::LoginResponse stored;
    stored.set_access_token("plain-access");
    stored.set_player_id(42);
    const std::string encoded = stored.SerializeAsString();
    // Written through Prefs and not through Store::Write, which would encipher the values. The
    // account has to recognise this bare form when it starts.
    Prefs::SetString(Store::TokenKey, "plain-access", false);
    Prefs::SetString(Store::RefreshTokenKey, "plain-refresh", false);
    // The response is stored as the Base64 of its serialised bytes, since the store holds text and
    // the bytes may contain zeros.
    Prefs::SetString(
        Store::LoginResponseKey,
        Save::Base64::Encode(std::span(reinterpret_cast<const std::uint8_t*>(encoded.data()), encoded.size())), false);
    ASSERT_TRUE(Prefs::Save());

    // The automatic login waits for the network, so the start state holds.
    Engine::Network::SetReachability(Engine::NetworkReachability::NotReachable);
    auto account = Launch();
    EXPECT_EQ(account->Token(), "plain-access");
    EXPECT_EQ(account->RefreshToken(), "plain-refresh");
    ASSERT_TRUE(account->LoginResult().has_value());
    EXPECT_EQ(account->LoginResult()->player_id(), 42);
    EXPECT_EQ(account->LoginStatus(), LoginStatus::LOGIN_LOCKING);

    Engine::Network::SetReachability(Engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    ASSERT_TRUE(frames.Until("the login", [&] { return account->HasLogin(); }));
    // The stored text now differs from the token while ReadText still yields it, so the login has
    // replaced the plain form with an enciphered one.
    EXPECT_NE(Prefs::GetString(Store::TokenKey), account->Token());
    EXPECT_EQ(Store::ReadText(Store::TokenKey), account->Token());
}

// A token that could not be enciphered left the one it was to replace.
TEST_F(AccountLogin, ACredentialThatCannotBeEncipheredRemovesTheStoredOneItReplaces) {
    Store::Write(Store::TokenKey, "old-token");
    ASSERT_EQ(Store::ReadText(Store::TokenKey), "old-token");
    // The cached configuration has to go as well as the resource folder. With either one left, the
    // key could still be found and the write would succeed.
    Core::SDKConfiguration::ClearCache();
    Engine::Resources::SetRoot(folder / "no-resources");  // no configuration, so no save key
    Store::Write(Store::TokenKey, "new-token");
    // Keeping the old value would be worse than having none: the next start would read "old-token"
    // as if it were current.
    EXPECT_FALSE(Prefs::HasKey(Store::TokenKey));
    EXPECT_TRUE(Logged("The account could not encipher \"token\"; the stored value is removed"));
    // "-token" is the part the old and the new value share, so one search covers both. The key
    // name in the message has no hyphen and does not match.
    for (const std::string& line : Errors()) EXPECT_EQ(line.find("-token"), std::string::npos) << line;
}

TEST_F(AccountLogin, StartStatusFollowsWhatIsStored) {
    struct Case {
        const char* name;
        std::optional<std::string> token, refreshToken, loginResponse;
        LoginStatus status;
        bool hasResult;
    };
    // An absent optional means that the key is not written, "" that it exists with an empty value.
    // Both count as no token. A refresh token alone gives TOKEN_EXPIRED, and a token with an
    // unreadable response still waits for the login.
    const Case cases[] = {
        {"nothing", std::nullopt, std::nullopt, std::nullopt, LoginStatus::LOGOUT, false},
        {"empty token", "", std::nullopt, std::nullopt, LoginStatus::LOGOUT, false},
        {"refresh token only", std::nullopt, "r", std::nullopt, LoginStatus::TOKEN_EXPIRED, false},
        {"both", "a", "r", std::nullopt, LoginStatus::LOGIN_LOCKING, false},
        {"unreadable response", "a", "r", "%%not base64%%", LoginStatus::LOGIN_LOCKING, false},
    };
    // Keeps the automatic login from changing the status before it is compared.
    Engine::Network::SetReachability(Engine::NetworkReachability::NotReachable);
    for (const Case& c : cases) {
        Restart();
        Prefs::DeleteAll();
        if (c.token) Store::Write(Store::TokenKey, *c.token);
        if (c.refreshToken) Store::Write(Store::RefreshTokenKey, *c.refreshToken);
        // Stored as raw text so that it reaches the decoder as it stands, where the percent signs
        // are not Base64.
        if (c.loginResponse) Prefs::SetString(Store::LoginResponseKey, *c.loginResponse, false);
        ASSERT_TRUE(Store::Flush());
        auto account = Launch();
        EXPECT_EQ(account->LoginStatus(), c.status) << c.name;
        EXPECT_EQ(account->LoginResult().has_value(), c.hasResult) << c.name;
        // The unreadable response is the last case, so the earlier ones are checked before its
        // line can be in the log.
        EXPECT_EQ(Logged("Failed to deserialize login response"), c.loginResponse.has_value()) << c.name;
        // Starting must not delete a token, not even an empty one that it treats as missing.
        EXPECT_TRUE(Prefs::HasKey(Store::TokenKey) == c.token.has_value()) << c.name << ": nothing lost";
    }
}

TEST_F(AccountLogin, FailedAutomaticLoginsBackOffOnScaledTime) {
    // Seven failures use up every step of the wait up to its limit, and the eighth login passes.
    ASSERT_EQ(Control({{"faults", {{{"path", LoginPath}, {"errCode", 2}, {"errMsg", "down"}, {"times", 7}}}}}), 200);
    constexpr float scale = 5.0f;
    // The waits add up to 22.6 seconds of game time. At five times the speed that is about 4.5
    // real seconds, and it also shows that the waits follow scaled time.
    Engine::Time::SetTimeScale(scale);
    // Scaled game time at each failure, at each frame, and at each request
    // start with the length of the frame that started it: a retry must start
    // at the first frame at which its wait has passed, however long a busy
    // machine makes the frames.
    std::vector<float> failedAt;
    struct Start {
        float time;
        float frame;
    };
    std::vector<Start> startedAt;
    EventBus::Subscribe<Core::EventUserLoginRequestFailure>(
        [&](const auto&) { failedAt.push_back(Engine::Time::time()); });
    EventBus::Subscribe<Core::EventUserLoginRequestStart>([&](const auto&) {
        startedAt.push_back({Engine::Time::time(), Engine::Time::DeltaTime()});
    });
    auto account = Launch();
    std::vector<float> frameTimes;
    ASSERT_TRUE(frames.Until("the eighth login's success", [&] {
        frameTimes.push_back(Engine::Time::time());
        return account->HasLogin() && LoginFinishProbe::Calls() == 1;
    }));
    ASSERT_EQ(failedAt.size(), 7u);
    ASSERT_EQ(startedAt.size(), 8u);
    EXPECT_EQ(host.PostTimes(LoginPath).size(), 8u);

    // Each wait doubles from 0.2 seconds. The seventh would be 12.8 and is held at 10.
    const double expected[] = {0.2, 0.4, 0.8, 1.6, 3.2, 6.4, 10.0};
    for (std::size_t i = 0; i < 7; ++i) {
        // The first start is the attempt before any failure, so failure i is followed by start i +
        // 1.
        const double waited = startedAt[i + 1].time - failedAt[i];
        EXPECT_GE(waited, expected[i] - 0.01) << "wait after failure " << i + 1;
        // The wait starts at the frame after the failure's (the answer's continuation runs there).
        const float waitStart = *std::upper_bound(frameTimes.begin(), frameTimes.end(), failedAt[i]);
        // Start time less its frame's length is the time of the frame before, when the wait must
        // not yet have passed. With a wait of 0.2 from 10.0, a start at 10.25 in a frame of 0.1 is
        // fine, as the frame before was at 10.15. A start at 10.35 would be one frame late.
        EXPECT_LT(startedAt[i + 1].time - startedAt[i + 1].frame - waitStart, expected[i] + 0.01)
            << "wait after failure " << i + 1;
    }
    struct Backoff {
        int retry;
        int milliseconds;
    };
    // Retries 40 and 5000 guard the limit against overflow: 200 doubled forty times no longer fits
    // an int, so the doubling has to stop before it.
    for (const Backoff b :
         {Backoff{0, 200}, Backoff{5, 6400}, Backoff{6, 10000}, Backoff{40, 10000}, Backoff{5000, 10000}})
        EXPECT_EQ(Account::BackoffMilliseconds(b.retry), b.milliseconds) << b.retry;
}

TEST_F(AccountLogin, WithoutNetworkNothingIsSentAndTheLoginFollowsItsReturnWithinASecond) {
    Engine::Network::SetReachability(Engine::NetworkReachability::NotReachable);
    auto account = Launch();
    // Longer than the one second within which a login must follow the network's return, so a login
    // that ignored reachability would have been sent by now.
    frames.For(2.5);
    EXPECT_TRUE(host.PostTimes(LoginPath).empty());
    EXPECT_EQ(account->LoginStatus(), LoginStatus::LOGOUT);

    // The login request holds the clock while it is on the wire, so the
    // time at which the host has it is the time it was sent.
    Engine::Network::SetReachability(Engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    const float back = Engine::Time::time();
    ASSERT_TRUE(frames.Until("the login at the host", [&] { return !host.PostTimes(LoginPath).empty(); }));
    // One second for noticing the network, plus one frame because the account can act only when a
    // frame runs.
    EXPECT_LE(Engine::Time::time() - back, 1.0f + frames.FrameSeconds());
    ASSERT_TRUE(frames.Until("the login", [&] { return account->HasLogin(); }));
}

TEST_F(AccountLogin, AnExpiredTokenIsDroppedAndALoginRestoresTheSession) {
    auto account = LaunchLoggedIn();
    const std::string expired = account->Token();
    // The host ends the token while the client still believes in it, so the next authorised
    // request is what reveals the expiry.
    ASSERT_EQ(Control({{"expireToken", expired}}), 200);

    API::BindRequest bind;
    // A provider with a ready credential sends the request straight to the host, with no social
    // sign-in in between.
    bind.set_provider(API::Provider::PROVIDER_GOOGLE);
    bind.set_credential("google-1");
    auto refused = Bind(&bind);
    Await(refused, *this);
    EXPECT_EQ(refused->errorNo, "AuthInvalidToken");
    // Only the refresh token survives, in memory and in the store. A restart at this point would
    // find the "refresh token only" case of the start status test and arrive at the same status.
    EXPECT_EQ(account->LoginStatus(), LoginStatus::TOKEN_EXPIRED);
    EXPECT_EQ(account->Token(), "");
    EXPECT_FALSE(Prefs::HasKey(Store::TokenKey));
    EXPECT_FALSE(Prefs::HasKey(Store::LoginResponseKey));
    EXPECT_TRUE(Prefs::HasKey(Store::RefreshTokenKey));
    EXPECT_FALSE(AuthorizedRequestsPossible());

    auto login = Login();
    Await(login, *this);
    ASSERT_EQ(login->successes, 1) << login->errorNo;
    EXPECT_TRUE(account->HasLogin());
    EXPECT_NE(account->Token(), expired);
    auto bound = Bind(&bind);
    Await(bound, *this);
    EXPECT_EQ(bound->successes, 1) << bound->errorNo;
    // Two logins have succeeded by now, but the finish step belongs to the first one of a run and
    // must not be repeated.
    EXPECT_EQ(LoginFinishProbe::Calls(), 1) << "the login-finish step ran once";
}

TEST_F(AccountLogin, ASessionTakenOverByAnotherLoginLogsOutWithOneEvent) {
    int takenOver = 0;
    EventBus::Subscribe<Core::EventAccountLoginOtherDevice>([&](const auto&) { ++takenOver; });
    auto account = LaunchLoggedIn();
    const std::string token = account->Token();
    // The host keeps one live session per player, so this login makes the client's token that of a
    // replaced session.
    OutsideLogin(DeviceId);  // the same identity logs in elsewhere

    API::BindRequest bind;
    bind.set_provider(API::Provider::PROVIDER_GOOGLE);
    bind.set_credential("google-1");
    auto refused = Bind(&bind);
    Await(refused, *this);
    EXPECT_EQ(refused->errorNo, "AuthKickOut");
    EXPECT_EQ(takenOver, 1);
    EXPECT_EQ(account->LoginStatus(), LoginStatus::LOGOUT);
    EXPECT_FALSE(account->RefreshToken().has_value());
    // Unlike an expiry, a takeover drops the refresh token and keeps the access token.
    EXPECT_EQ(account->Token(), token) << "the access token stays";
    EXPECT_TRUE(Prefs::HasKey(Store::TokenKey));
    EXPECT_FALSE(Prefs::HasKey(Store::RefreshTokenKey));
    EXPECT_FALSE(Prefs::HasKey(Store::LoginResponseKey));

    // The kept token is sent again and refused again, and each refusal raises its own event.
    auto again = Bind(&bind);
    Await(again, *this);
    EXPECT_EQ(takenOver, 2) << "once per error";
}

TEST_F(AccountLogin, TokenErrorsAreIgnoredDuringTheAutomaticLoginAndForATokenNoLongerCurrent) {
    int takenOver = 0;
    EventBus::Subscribe<Core::EventAccountLoginOtherDevice>([&](const auto&) { ++takenOver; });
    Store::Write(Store::TokenKey, "stored-access");
    Store::Write(Store::RefreshTokenKey, "stored-refresh");
    ASSERT_TRUE(Store::Flush());
    // Without a network the automatic login stays pending, which is the state in which the first
    // errors have to be ignored.
    Engine::Network::SetReachability(Engine::NetworkReachability::NotReachable);
    auto account = Launch();
    for (auto code : {Core::SDKErrorCode::NetworkTokenExpireError, Core::SDKErrorCode::NetworkRefreshTokenExpireError})
        EventBus::Dispatch(Core::EventSDkError(code, "", "stored-access"));
    // The errors named the current token and would otherwise end the session. Here the pending
    // login is about to replace both tokens anyway.
    EXPECT_EQ(account->Token(), "stored-access");
    EXPECT_EQ(account->RefreshToken(), "stored-refresh");
    EXPECT_EQ(account->LoginStatus(), LoginStatus::LOGIN_LOCKING);
    EXPECT_EQ(takenOver, 0);

    Engine::Network::SetReachability(Engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    ASSERT_TRUE(frames.Until("the login", [&] { return account->HasLogin(); }));
    const std::string first = account->Token();

    // A request sent with the first token is held by the host while a new
    // login replaces that token; its refusal then concerns the old session.
    ASSERT_EQ(Control({{"faults", {{{"path", "/v1/account/bind"}, {"delayMs", 600}, {"times", 1}}}}}), 200);
    API::BindRequest bind;
    bind.set_provider(API::Provider::PROVIDER_GOOGLE);
    bind.set_credential("google-1");
    std::vector<std::string> rejectedTokens;
    EventBus::Subscribe<Core::EventSDkError>(
        [&](const Core::EventSDkError& e) { rejectedTokens.push_back(e.accessToken); });
    auto stale = Bind(&bind);
    // The bind has to be at the host before the new login starts, or it could carry the second
    // token and the refusal would no longer be stale.
    ASSERT_TRUE(frames.Until("the bind at the host", [&] { return host.PostTimes("/v1/account/bind").size() == 1; }));
    auto login = Login();
    // The login has to finish within the 600 ms for which the bind is held.
    Await(login, *this);
    ASSERT_EQ(login->successes, 1);
    const std::string second = account->Token();
    ASSERT_NE(second, first);
    Await(stale, *this);
    EXPECT_EQ(stale->errorNo, "AuthKickOut");
    // The error event carries the token of the refused request. Comparing it with the current
    // token is what lets the account recognise an old refusal.
    EXPECT_EQ(rejectedTokens, std::vector<std::string>{first}) << "the transport names the token it sent";
    EXPECT_EQ(takenOver, 0);
    EXPECT_EQ(account->LoginStatus(), LoginStatus::LOGIN);
    EXPECT_EQ(account->Token(), second);
    EXPECT_TRUE(account->RefreshToken().has_value());
    EventBus::Dispatch(Core::EventSDkError(Core::SDKErrorCode::NetworkTokenExpireError, "", first));
    EXPECT_EQ(account->Token(), second) << "an access-token error for the old token too";

    // This one names the current token, so here it is the code alone that makes the account ignore
    // it.
    EventBus::Dispatch(Core::EventSDkError(Core::SDKErrorCode::ErrorNetworkError, "", second));
    EXPECT_EQ(account->LoginStatus(), LoginStatus::LOGIN) << "other codes are ignored";
}

TEST_F(AccountLogin, ALoginAnswerOvertakenByANewerOneChangesNothingButItsCallbacksRun) {
    auto account = LaunchLoggedIn();
    int applied = 0;
    EventBus::Subscribe<Core::EventUserLoginSuccess>([&](const auto&) { ++applied; });
    // The first login is handled at once but answered late: the second,
    // handled after it, holds the live session and answers first. The host
    // counts a post before it handles it, so the second is sent only once the
    // first has replaced the session.
    ASSERT_EQ(Control({{"faults", {{{"path", LoginPath}, {"answerDelayMs", 700}, {"times", 1}}}}}), 200);
    // The token from the launch serves as the mark: once the host shows a different one, the first
    // login has been handled there.
    const nlohmann::json launched = Players().begin()->second["accessToken"];
    auto older = Login();
    ASSERT_TRUE(frames.Until("the first login handled at the host",
                             [&] { return Players().begin()->second["accessToken"] != launched; }));
    auto newer = Login();
    Await(newer, *this);
    ASSERT_EQ(newer->successes, 1);
    // Confirms the overlap. Had the older login been answered already, the rest would test two
    // logins in sequence.
    EXPECT_EQ(older->Calls(), 0) << "still held";
    const std::string live = account->Token();
    EXPECT_EQ(live, newer->response.access_token());

    Await(older, *this);
    EXPECT_EQ(older->successes, 1) << "its callback still runs";
    // Each login got a token of its own, so the checks that follow can tell which answer was
    // applied.
    EXPECT_NE(older->response.access_token(), live);
    EXPECT_EQ(account->Token(), live) << "the older answer is not applied";
    EXPECT_EQ(Store::ReadText(Store::TokenKey), live);
    EXPECT_EQ(account->LoginResult()->access_token(), live);
    // Only the newer login raised the success event. The older caller hears of its success, but
    // the rest of the game does not.
    EXPECT_EQ(applied, 1);
    const auto players = Players();
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players.begin()->second["accessToken"], live) << "the host's live session";
}

TEST_F(AccountLogin, ALoginOfAnotherPlayerClearsTheRecordsExtensionsAndTheSamePlayerKeepsThem) {
    // The record starts with player 7 and an extension of that player. The device login yields a
    // different id, and player 7's data must not pass to it.
    auto account = Launch([](Save::StorageCommon& common) {
        common.SetPlayerId(7);
        common.Extensions().Add("level", "3");
    });
    ASSERT_TRUE(frames.Until("the login", [&] { return account->HasLogin(); }));
    const std::int64_t player = Players().begin()->first;
    EXPECT_EQ(Common()->PlayerId(), player);
    EXPECT_EQ(Common()->Extensions().Count(), 0u);

    // Counterpart to the case above: the same device gives the same player, so this entry has to
    // survive another login.
    Common()->Extensions().Add("level", "4");
    auto again = Login();
    Await(again, *this);
    ASSERT_EQ(again->successes, 1);
    EXPECT_EQ(Common()->Extensions().Count(), 1u) << "the same player";
}

TEST_F(AccountLogin, AThrowingSuccessCallbackIsLoggedAndTheLoginStaysApplied) {
    auto account = LaunchLoggedIn();
    int applied = 0;
    EventBus::Subscribe<Core::EventUserLoginSuccess>([&](const auto&) { ++applied; });
    bool called = false;
    // Called on the account directly, because the callback has to throw. The failure callback is
    // null, so the exception can show only in the log.
    account->Login(
        [&](const API::LoginResponse&) {
            called = true;
            throw std::runtime_error("game logic failed");
        },
        nullptr);
    ASSERT_TRUE(frames.Until("the callback", [&] { return called; }));
    EXPECT_TRUE(Logged("Login onSuccess callback exception: game logic failed"));
    // The session is applied before the callback and the event is raised after it. A throwing
    // callback therefore costs the event but not the login.
    EXPECT_EQ(applied, 0) << "the event follows a callback that returned";
    EXPECT_TRUE(account->HasLogin());
}

}  // namespace AccountTesting
