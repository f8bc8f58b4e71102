/*
 * Checks the account endpoints of the emulated backend from the outside: a test logs in, calls
 * bind, keep-alive or delete with the tokens it got, then reads the answer's error code or the
 * service state from State(). Keep-alive is the probe for a token: "0" means accepted, "102" means
 * a later login replaced its session, and "101" means never issued, expired or belonging to a
 * deleted player. The order of logins matters, because a second login of one identity ends the
 * session of the first.
 */
#include <gtest/gtest.h>

#include "tests/tools/BackendClient.h"

using BackendClient::API::BindRequest;
using BackendClient::API::BindResponse;
using BackendClient::API::DeleteAccountRequest;
using BackendClient::API::DeleteAccountResponse;
using BackendClient::API::KeepAliveRequest;
using BackendClient::API::KeepAliveResponse;
using BackendClient::API::LoginRequest;
using BackendClient::API::LoginResponse;
using BackendClient::API::Provider;

namespace {

// Both helpers leave the token to the caller as an optional: std::nullopt sends no Authorization
// header, which the backend treats differently from a wrong token.
class DevHostAccountTest : public BackendClient::BackendTest {
protected:
    // The device id counts when there is no token, since it then identifies the caller. A test
    // relying on that has to log in with the same device id first.
    BackendClient::Answer<BindResponse> Bind(Provider provider, const std::string& credential,
                                             std::optional<std::string> token,
                                             const std::string& deviceId = BackendClient::DeviceId) {
        BindRequest request;
        request.set_provider(provider);
        request.set_credential(credential);
        return Call<BindResponse>("/v1/account/bind", request, token, deviceId);
    }

    // The request carries no data, so the code depends on the token alone, unless a test has set a
    // fault for this path.
    std::string KeepAliveCode(std::optional<std::string> token) {
        return Call<KeepAliveResponse>("/v1/account/alive", KeepAliveRequest(), token).errCode;
    }
};

}  // namespace

TEST_F(DevHostAccountTest, LoginCreatesAPlayerOnceAndKnowsItsIdentityAfterwards) {
    const LoginResponse first = Login("device-a");
    EXPECT_TRUE(first.is_new_user());
    EXPECT_GT(first.player_id(), 0);
    EXPECT_FALSE(first.access_token().empty());
    EXPECT_FALSE(first.refresh_token().empty());

    const LoginResponse again = Login("device-a");
    EXPECT_FALSE(again.is_new_user());
    EXPECT_EQ(again.player_id(), first.player_id());
    // The player is the same but the token is not: the new session replaces the old one instead of
    // sharing it.
    EXPECT_NE(again.access_token(), first.access_token()) << "every login opens a new session";

    const LoginResponse other = Login("device-b");
    EXPECT_TRUE(other.is_new_user());
    EXPECT_NE(other.player_id(), first.player_id());
    const LoginResponse social = Login("device-a", Provider::PROVIDER_FACEBOOK);
    EXPECT_TRUE(social.is_new_user()) << "an identity is its provider and its identifier";

    const auto players = State()["accounts"]["players"];
    // Four logins make three players: the second login of device-a found its player, while
    // device-b and the Facebook identity each added one.
    ASSERT_EQ(players.size(), 3u);
    EXPECT_EQ(players[0]["playerId"], first.player_id());
    // Only the two device logins count here; the Facebook login with the same identifier went to a
    // player of its own.
    EXPECT_EQ(players[0]["logins"], 2);
    EXPECT_EQ(players[0]["identities"][0]["provider"], "Device");
    EXPECT_EQ(players[0]["accessToken"], again.access_token());
}

TEST_F(DevHostAccountTest, LoginRefusesRequestsWithoutProviderOrIdentifierOrThatDoNotDecode) {
    // Each request leaves out exactly one of the two fields, so the code "3" can be put down to
    // that field.
    LoginRequest noProvider;
    noProvider.set_identifier("device-a");
    EXPECT_EQ(Call<LoginResponse>("/v1/account/login", noProvider).errCode, "3");
    LoginRequest noIdentifier;
    noIdentifier.set_provider(Provider::PROVIDER_DEVICE);
    EXPECT_EQ(Call<LoginResponse>("/v1/account/login", noIdentifier).errCode, "3");

    // Post takes raw bytes where Call takes a message. In 0xff the continuation bit is set, so the
    // varint of the first field tag never ends and the protobuf parser must fail.
    const auto garbage = Post<LoginResponse>("/v1/account/login", WireMessages::Text("\xff\xff\xff"), {});
    // The refusal is in the error code and not in the HTTP status; a client that looked at the
    // status alone would take it for a success.
    EXPECT_EQ(garbage.status, 200);
    EXPECT_EQ(garbage.errCode, "3");
    EXPECT_FALSE(garbage.message);
}

TEST_F(DevHostAccountTest, TokenIsCheckedOnlyWhenTheHeaderComesAndNeverForLogin) {
    // Two logins of one identity yield a replaced and a current token, which the table needs to
    // tell "102" from "101".
    const LoginResponse replaced = Login("device-a");
    const LoginResponse current = Login("device-a");
    struct Case {
        const char* name;
        std::optional<std::string> token;
        const char* errCode;
    };
    // "102" is kept for a token that was valid until a newer login took over. Whatever was never
    // handed out as an access token gets "101", even a genuine refresh token.
    const Case cases[] = {
        {"no header", std::nullopt, "0"},
        {"current token", current.access_token(), "0"},
        {"token of a replaced session", replaced.access_token(), "102"},
        {"token never issued", "at_forged", "101"},
        {"refresh token is no access token", current.refresh_token(), "101"},
    };
    for (const Case& c : cases) EXPECT_EQ(KeepAliveCode(c.token), c.errCode) << c.name;

    // The same forged token gets "101" from keep-alive. Login has to ignore it, or a client
    // holding a dead token could never get a new one.
    LoginRequest login;
    login.set_provider(Provider::PROVIDER_DEVICE);
    login.set_identifier("device-a");
    EXPECT_EQ(Call<LoginResponse>("/v1/account/login", login, "at_forged").errCode, "0") << "login skips auth";

    // The header is present but its scheme is not Bearer. That must not count as a missing header,
    // which would be accepted with "0".
    httplib::Headers basic{{"Authorization", "Basic dXNlcg=="}};
    const std::string encoded = KeepAliveRequest().SerializeAsString();
    const auto notBearer =
        Post<KeepAliveResponse>("/v1/account/alive", WireMessages::Bytes(encoded.begin(), encoded.end()), basic);
    EXPECT_EQ(notBearer.errCode, "101");
    EXPECT_FALSE(notBearer.errMsg.empty());
}

TEST_F(DevHostAccountTest, BindLinksACredentialOrSwitchesToItsPlayer) {
    const LoginResponse owner = Login("device-a");
    const auto linked = Bind(Provider::PROVIDER_FACEBOOK, "fb-1", owner.access_token());
    // ASSERT, because the lines below dereference the message, which a refusal leaves unset.
    ASSERT_TRUE(linked.Ok()) << linked.errCode;
    EXPECT_TRUE(linked.message->success());
    EXPECT_EQ(linked.message->new_player_id(), owner.player_id());
    EXPECT_TRUE(linked.message->new_access_token().empty()) << "the session stays";
    EXPECT_TRUE(Bind(Provider::PROVIDER_FACEBOOK, "fb-1", owner.access_token()).Ok()) << "binding again is harmless";

    // Logging in with the bound credential proves the link: it reaches the player of device-a
    // instead of creating one.
    const LoginResponse social = Login("fb-1", Provider::PROVIDER_FACEBOOK);
    EXPECT_FALSE(social.is_new_user());
    EXPECT_EQ(social.player_id(), owner.player_id());

    // Another device's player binding the same credential becomes its player;
    // without a token the caller is the device's latest login.
    const LoginResponse stranger = Login("device-b", Provider::PROVIDER_DEVICE, "device-b");
    // "device-b" is passed as device id here as well as at the login above, or the backend could
    // not tell who is calling.
    const auto switched = Bind(Provider::PROVIDER_FACEBOOK, "fb-1", std::nullopt, "device-b");
    ASSERT_TRUE(switched.Ok()) << switched.errCode;
    EXPECT_EQ(switched.message->new_player_id(), owner.player_id());
    // Unlike the first bind, this one changes the player, so new tokens come with the answer and
    // the caller has to go on with them.
    ASSERT_FALSE(switched.message->new_access_token().empty());
    EXPECT_FALSE(switched.message->new_refresh_token().empty());
    EXPECT_EQ(KeepAliveCode(switched.message->new_access_token()), "0");
    // Without this the switch would prove nothing: both devices might have had the same player
    // from the start.
    EXPECT_NE(stranger.player_id(), owner.player_id());

    // An empty credential is refused with "3" although the token is valid. A device that never
    // logged in has no player to bind for and gets "16".
    EXPECT_EQ(Bind(Provider::PROVIDER_FACEBOOK, "", switched.message->new_access_token()).errCode, "3");
    EXPECT_EQ(Bind(Provider::PROVIDER_FACEBOOK, "fb-2", std::nullopt, "unknown-device").errCode, "16");
}

TEST_F(DevHostAccountTest, DeleteForgetsThePlayerAndItsSession) {
    const LoginResponse player = Login("device-a");
    // confirm keeps its protobuf default, false. The refusal leaves the player alone, as the
    // confirmed delete with the same token shows.
    DeleteAccountRequest unconfirmed;
    EXPECT_EQ(Call<DeleteAccountResponse>("/v1/account/delete", unconfirmed, player.access_token()).errCode, "9");

    DeleteAccountRequest confirmed;
    confirmed.set_confirm(true);
    const auto deleted = Call<DeleteAccountResponse>("/v1/account/delete", confirmed, player.access_token());
    ASSERT_TRUE(deleted.Ok()) << deleted.errCode;
    EXPECT_TRUE(deleted.message->success());
    EXPECT_GT(deleted.message->deleted_at().seconds(), 0);

    // "101" and not "102": no newer session took over, the token is simply unknown now. For the
    // same reason a second delete fails instead of repeating its success.
    EXPECT_EQ(KeepAliveCode(player.access_token()), "101");
    EXPECT_EQ(Call<DeleteAccountResponse>("/v1/account/delete", confirmed, player.access_token()).errCode, "101");
    // The identity went with the player, so the same device starts afresh, and the id of the
    // deleted player is not given out again.
    const LoginResponse reborn = Login("device-a");
    EXPECT_TRUE(reborn.is_new_user());
    EXPECT_NE(reborn.player_id(), player.player_id());
    EXPECT_EQ(State()["accounts"]["deletedPlayers"], nlohmann::json::array({player.player_id()}));
}

TEST_F(DevHostAccountTest, EveryTokenOfADeletedPlayerIsInvalidTheReplacedOnesToo) {
    // Two sessions each for the player to be deleted and for a bystander, to show that a replaced
    // token turns from "102" to "101" for the deleted player only.
    const LoginResponse replaced = Login("device-a");
    const LoginResponse current = Login("device-a");
    const LoginResponse bystander = Login("device-b");
    const LoginResponse bystanderCurrent = Login("device-b");
    ASSERT_EQ(KeepAliveCode(replaced.access_token()), "102");

    DeleteAccountRequest confirmed;
    confirmed.set_confirm(true);
    ASSERT_TRUE(Call<DeleteAccountResponse>("/v1/account/delete", confirmed, current.access_token()).Ok());

    EXPECT_EQ(KeepAliveCode(replaced.access_token()), "101");
    EXPECT_EQ(KeepAliveCode(current.access_token()), "101");
    // Another player's replaced session still reads as taken over.
    EXPECT_EQ(KeepAliveCode(bystander.access_token()), "102");
    EXPECT_EQ(KeepAliveCode(bystanderCurrent.access_token()), "0");
}

TEST_F(DevHostAccountTest, AnExpiredTokenIsRefusedAsInvalidUntilItsPlayerLogsInAgain) {
    const LoginResponse first = Login("device-a");
    // Refused in turn: a token of the wrong kind, one never issued, and a value that is no string.
    EXPECT_EQ(Control({{"expireToken", first.refresh_token()}}), 400) << "only a live access token expires";
    EXPECT_EQ(Control({{"expireToken", "at_forged"}}), 400);
    EXPECT_EQ(Control({{"expireToken", 7}}), 400);
    EXPECT_EQ(KeepAliveCode(first.access_token()), "0") << "a refused command changes nothing";

    EXPECT_EQ(Control({{"expireToken", first.access_token()}}), 200);
    // Called in full because the message is checked too: the code "101" is shared with tokens that
    // were never issued.
    const auto expired = Call<KeepAliveResponse>("/v1/account/alive", KeepAliveRequest(), first.access_token());
    EXPECT_EQ(expired.errCode, "101");
    EXPECT_EQ(expired.errMsg, "the access token expired");
    EXPECT_EQ(Control({{"expireToken", first.access_token()}}), 400) << "no longer live";

    const LoginResponse again = Login("device-a");
    EXPECT_FALSE(again.is_new_user()) << "the player stays";
    EXPECT_EQ(again.player_id(), first.player_id());
    EXPECT_EQ(KeepAliveCode(again.access_token()), "0");
    // The token had expired before this login, so there was no live session to replace and "101"
    // does not turn into "102".
    EXPECT_EQ(KeepAliveCode(first.access_token()), "101") << "an expired token stays expired, never kicked out";

    // The counterpart: this token was still live when the next login came, so it does read "102".
    const LoginResponse third = Login("device-a");
    EXPECT_EQ(KeepAliveCode(again.access_token()), "102") << "a live token replaced by a login";
    EXPECT_EQ(KeepAliveCode(third.access_token()), "0");
}
