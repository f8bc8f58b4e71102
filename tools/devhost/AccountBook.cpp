/*
 * Keeps the players in one map by id and finds them through further maps from identity, access
 * token and device to that id. Login and Bind look up the identity's owner and go through
 * OpenSession when a new session is due. An access token moves from the live map to the replaced
 * or the expired one, so it is in one of them at a time and CheckToken can tell its state. One
 * mutex guards it all, so a change to several maps is seen as a whole.
 */
#include "tools/devhost/AccountBook.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/EnumMember.h"
#include "tools/devhost/RandomId.h"

namespace DevHostTool {
namespace {

// Player ids of the emulated backend start far from 0, which the shell reads
// as "no player".
constexpr std::int64_t FirstPlayerId = 100'000'001;

std::string ProviderName(int provider) {
    return DadodeZOZ::API::EnumMember::Name(static_cast<DadodeZOZ::API::Provider>(provider));
}

}  // namespace

AccountBook::AccountBook() : _nextPlayerId(FirstPlayerId) {}

// Call it with `_lock` held; it must not lock again, because std::mutex is not recursive.
Session AccountBook::OpenSession(Player& player, const std::string& deviceId) {
    // Runs before the session is overwritten, while the old token is still known. Only a live
    // token becomes a replaced one: an expired token has already left the live map and stays
    // expired, and a new player's empty token is not found.
    if (_liveTokens.erase(player.session.accessToken) > 0) _replacedTokens[player.session.accessToken] = player.id;
    player.session = {player.id, RandomId("at_"), RandomId("rt_")};
    _liveTokens[player.session.accessToken] = player.id;
    if (!deviceId.empty()) _devices[deviceId] = player.id;
    return player.session;
}

AccountBook::LoginOutcome AccountBook::Login(DadodeZOZ::API::Provider provider, const std::string& identifier,
                                             const std::map<std::string, std::string>& vars,
                                             const std::string& deviceId) {
    std::lock_guard guard(_lock);
    const Identity identity{provider, identifier};
    LoginOutcome outcome;
    auto owner = _owners.find(identity);
    if (owner == _owners.end()) {
        const std::int64_t id = _nextPlayerId++;
        // The player and its owner entry are added together, which is why `at` below finds the
        // player. The first login after a start or Reset gets id 100000001.
        _players[id] = Player{id, {identity}, {}, {}, 0};
        owner = _owners.emplace(identity, id).first;
        outcome.isNewUser = true;
    }
    Player& player = _players.at(owner->second);
    // Replaces the earlier vars; nothing is merged.
    player.vars = vars;
    ++player.logins;
    outcome.session = OpenSession(player, deviceId);
    return outcome;
}

std::optional<AccountBook::BindOutcome> AccountBook::Bind(std::int64_t playerId, DadodeZOZ::API::Provider provider,
                                                          const std::string& credential, const std::string& deviceId) {
    std::lock_guard guard(_lock);
    if (!_players.contains(playerId)) return std::nullopt;
    const Identity identity{provider, credential};
    const auto owner = _owners.find(identity);
    if (owner == _owners.end()) {
        _owners.emplace(identity, playerId);
        _players.at(playerId).identities.push_back(identity);
        return BindOutcome{playerId, std::nullopt};
    }
    // The caller already owns the identity, so its session and token stay as they are. As with a
    // newly linked identity, the device is not recorded.
    if (owner->second == playerId) return BindOutcome{playerId, std::nullopt};
    Player& other = _players.at(owner->second);
    // The other player's former token now reads as kicked out, and the device points to that
    // player. The caller's own player keeps its session and identities.
    return BindOutcome{other.id, OpenSession(other, deviceId)};
}

bool AccountBook::Delete(std::int64_t playerId) {
    std::lock_guard guard(_lock);
    const auto player = _players.find(playerId);
    if (player == _players.end()) return false;
    for (const Identity& identity : player->second.identities) _owners.erase(identity);
    _liveTokens.erase(player->second.session.accessToken);
    // The player record holds just its latest access token, so older ones are found by searching
    // the maps for the player's id.
    std::erase_if(_replacedTokens, [playerId](const auto& token) { return token.second == playerId; });
    std::erase_if(_expiredTokens, [playerId](const auto& token) { return token.second == playerId; });
    std::erase_if(_devices, [playerId](const auto& device) { return device.second == playerId; });
    // Comes after the steps that read identities and the token through this iterator, which
    // erasing makes invalid.
    _players.erase(player);
    _deleted.push_back(playerId);
    return true;
}

bool AccountBook::ExpireToken(const std::string& accessToken) {
    std::lock_guard guard(_lock);
    const auto live = _liveTokens.find(accessToken);
    if (live == _liveTokens.end()) return false;
    // Copied before the erase, which ends the iterator. The player's session still holds this
    // token, so Snapshot goes on showing it.
    _expiredTokens[accessToken] = live->second;
    _liveTokens.erase(live);
    return true;
}

bool AccountBook::IsLive(const std::string& accessToken) const {
    std::lock_guard guard(_lock);
    return _liveTokens.contains(accessToken);
}

TokenCheck AccountBook::CheckToken(const std::string& accessToken) const {
    std::lock_guard guard(_lock);
    if (const auto live = _liveTokens.find(accessToken); live != _liveTokens.end()) {
        return {TokenStatus::Valid, live->second};
    }
    if (_replacedTokens.contains(accessToken)) return {TokenStatus::KickedOut, 0};
    // A token found in none of the maps was never issued, belonged to a deleted player or dates
    // from before a Reset.
    return {_expiredTokens.contains(accessToken) ? TokenStatus::Expired : TokenStatus::Invalid, 0};
}

std::optional<std::int64_t> AccountBook::PlayerOfDevice(const std::string& deviceId) const {
    std::lock_guard guard(_lock);
    const auto device = _devices.find(deviceId);
    if (device == _devices.end()) return std::nullopt;
    return device->second;
}

nlohmann::json AccountBook::Snapshot() const {
    std::lock_guard guard(_lock);
    nlohmann::json players = nlohmann::json::array();
    // The map is ordered, so players come out by rising id, that is, in the order they were
    // created.
    for (const auto& [id, player] : _players) {
        nlohmann::json identities = nlohmann::json::array();
        for (const auto& [provider, identifier] : player.identities) {
            identities.push_back({{"provider", ProviderName(provider)}, {"identifier", identifier}});
        }
        players.push_back({{"playerId", id},
                           {"identities", identities},
                           {"accessToken", player.session.accessToken},
                           {"refreshToken", player.session.refreshToken},
                           {"vars", player.vars},
                           {"logins", player.logins}});
    }
    return {{"players", players}, {"deletedPlayers", _deleted}};
}

void AccountBook::Reset() {
    std::lock_guard guard(_lock);
    // Ids start over as well, so a test that resets the book sees the same ids as on a fresh
    // start.
    _nextPlayerId = FirstPlayerId;
    _players.clear();
    _owners.clear();
    _liveTokens.clear();
    _replacedTokens.clear();
    _expiredTokens.clear();
    _devices.clear();
    _deleted.clear();
}

}  // namespace DevHostTool
