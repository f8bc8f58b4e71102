/*
 * Turns method results into wire answers and request headers into a caller. The handler that Add
 * registers calls Identify after decoding the body; a Refusal from it goes straight through
 * Refuse, and a Caller is passed on to the method, which ends in Reply or Refuse itself.
 */
#include "tools/devhost/BackendRpc.h"

namespace DevHostTool::BackendRpc {
namespace {

constexpr std::string_view BearerPrefix = "Bearer ";

// An absent header and an empty one both give an empty string; a caller that must tell them apart
// has to count the header.
std::string HeaderValue(const httplib::Headers& headers, const char* name) {
    const auto header = headers.find(name);  // the server's header map ignores case
    return header == headers.end() ? std::string() : header->second;
}

}  // namespace

// Code 0 marks success. A message with no fields set encodes to zero bytes, which is still a
// present body, unlike the nullopt of Refuse.
WireAnswer Reply(const google::protobuf::Message& response) {
    const std::string encoded = response.SerializeAsString();
    return WireAnswer{0, "", std::vector<std::uint8_t>(encoded.begin(), encoded.end())};
}

WireAnswer Refuse(const Refusal& refusal) { return WireAnswer{refusal.code, refusal.message, std::nullopt}; }

std::variant<Caller, Refusal> Identify(const WireRequest& request, const AccountBook& accounts, bool checksToken) {
    Caller caller{std::nullopt, HeaderValue(request.headers, "x-device-id")};
    if (!checksToken) return caller;
    // Tests for presence, not for content: an empty Authorization header is refused below and does
    // not fall back to the device's player.
    if (request.headers.count("Authorization") == 0) {
        if (!caller.deviceId.empty()) caller.playerId = accounts.PlayerOfDevice(caller.deviceId);
        return caller;
    }
    const std::string authorization = HeaderValue(request.headers, "Authorization");
    // The match is exact, including case and the single space: "Bearer abc" yields the token
    // "abc", "bearer abc" is refused.
    if (!authorization.starts_with(BearerPrefix)) {
        return Refusal{::common::v1::AUTH_INVALID_TOKEN, "the Authorization header is not a bearer token"};
    }
    const TokenCheck check = accounts.CheckToken(authorization.substr(BearerPrefix.size()));
    switch (check.status) {
        case TokenStatus::Valid: caller.playerId = check.playerId; return caller;
        case TokenStatus::KickedOut:
            return Refusal{::common::v1::AUTH_KICK_OUT, "the session was taken over by another login"};
        case TokenStatus::Expired: return Refusal{::common::v1::AUTH_INVALID_TOKEN, "the access token expired"};
        // Leaves the switch for the refusal below it, which also gives the function a result after
        // the switch.
        case TokenStatus::Invalid: break;
    }
    return Refusal{::common::v1::AUTH_INVALID_TOKEN, "invalid access token"};
}

}  // namespace DevHostTool::BackendRpc
