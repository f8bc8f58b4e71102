#pragma once
// The players of the emulated account service.
//
// A player has an int64 id, the identities it logs in with (a provider and an
// identifier: a device id or a social credential) and one session, the access
// and refresh tokens of its latest login or switch.
//
// - The first login of an identity creates its player (a new user); later
//   logins of that identity are the same player.
// - Every login opens a new session: the previous access token then reads as
//   kicked out (the session was taken over), a token never issued, or one of
//   a deleted player, as invalid.
// - A live access token can be made to expire (a test's control): it then
//   reads as expired, also after later logins of its player, while the
//   refresh token and the player stay.
// - Bind links an identity to the caller's player. An identity that already
//   belongs to another player switches the caller to that player, with a new
//   session of it.
// - Delete forgets the player with its identities and every token it was
//   given, the replaced ones too, so each of them then reads as invalid;
//   logging in with one of its identities again creates a new player.
// - Each device id (the "x-device-id" of a login or switch) remembers its
//   latest player, for calls that come without a token.
//
// Thread safety: every operation locks; any request thread.
#include <cstdint>
#include <map>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/ProtocolTypes.h"

namespace DevHostTool {

struct Session {
    std::int64_t playerId = 0;
    std::string accessToken;
    std::string refreshToken;
};

enum class TokenStatus { Valid, KickedOut, Expired, Invalid };

struct TokenCheck {
    TokenStatus status = TokenStatus::Invalid;
    std::int64_t playerId = 0;  // the token's player when valid
};

class AccountBook {
public:
    struct LoginOutcome {
        Session session;
        bool isNewUser = false;
    };
    struct BindOutcome {
        std::int64_t playerId = 0;        // the player the identity now belongs to
        std::optional<Session> switched;  // the new session when that is another player
    };

    AccountBook();

    LoginOutcome Login(DadodeZOZ::API::Provider provider, const std::string& identifier,
                       const std::map<std::string, std::string>& vars, const std::string& deviceId);
    // Nothing when the player does not exist.
    std::optional<BindOutcome> Bind(std::int64_t playerId, DadodeZOZ::API::Provider provider,
                                    const std::string& credential, const std::string& deviceId);
    // False when the player does not exist.
    bool Delete(std::int64_t playerId);
    // False when `accessToken` is not a live token.
    bool ExpireToken(const std::string& accessToken);
    bool IsLive(const std::string& accessToken) const;

    TokenCheck CheckToken(const std::string& accessToken) const;
    std::optional<std::int64_t> PlayerOfDevice(const std::string& deviceId) const;

    // {"players": [...], "deletedPlayers": [...]}
    nlohmann::json Snapshot() const;
    void Reset();

private:
    using Identity = std::pair<int, std::string>;  // provider number, identifier

    struct Player {
        std::int64_t id = 0;
        std::vector<Identity> identities;
        Session session;
        std::map<std::string, std::string> vars;  // of the latest login
        int logins = 0;
    };

    Session OpenSession(Player& player, const std::string& deviceId);

    mutable std::mutex _lock;
    std::int64_t _nextPlayerId;
    std::map<std::int64_t, Player> _players;
    std::map<Identity, std::int64_t> _owners;
    std::map<std::string, std::int64_t, std::less<>> _liveTokens;      // access token -> player
    std::map<std::string, std::int64_t, std::less<>> _replacedTokens;  // access token -> player
    std::map<std::string, std::int64_t, std::less<>> _expiredTokens;   // access token -> player
    std::map<std::string, std::int64_t, std::less<>> _devices;
    std::vector<std::int64_t> _deleted;
};

}  // namespace DevHostTool
