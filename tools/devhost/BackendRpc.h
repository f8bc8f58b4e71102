#pragma once
// Binds one RPC of the backend schema to a wire path of the devhost: the path
// is the one the schema's HTTP rule names for the request message, the
// request is decoded (a malformed one is refused with InvalidArgument), the
// caller identified, and the method's response message encoded.
//
// The caller of an RPC without the schema's skip_auth: with an
// "Authorization: Bearer <token>" header, the token's player, or the refusal
// AuthInvalidToken (101) for a token never issued (or of a deleted player, or
// one made to expire) and AuthKickOut (102) for one a later login replaced. Without the header
// the call is accepted, and the caller is the player who last logged in from
// the request's "x-device-id", if any. RPCs with skip_auth check nothing.
//
// Exchanges are enciphered under the configuration's "backend" secret.
// Methods run on the server's request threads.
#include <google/protobuf/message.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/ProtocolTypes.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/RequestRoute.h"
#include "tools/devhost/AccountBook.h"
#include "tools/devhost/DevHost.h"
#include "tools/devhost/Refusal.h"

namespace DevHostTool::BackendRpc {

inline constexpr const char* SecretName = "backend";

struct Caller {
    std::optional<std::int64_t> playerId;
    std::string deviceId;  // "x-device-id", empty when absent
};

WireAnswer Reply(const google::protobuf::Message& response);
WireAnswer Refuse(const Refusal& refusal);

// The caller of a request, or the refusal of its token.
std::variant<Caller, Refusal> Identify(const WireRequest& request, const AccountBook& accounts, bool checksToken);

// `method` answers a decoded request: WireAnswer(const TRequest&, const Caller&).
template <class TRequest, class TMethod>
void Add(DevHost& host, const AccountBook& accounts, TMethod method) {
    const bool checksToken = !DadodeZOZ::API::RequestRoute::SkipsAuth<TRequest>();
    host.AddWireHandler(SecretName, DadodeZOZ::API::RequestRoute::Path<TRequest>(),
                        [&accounts, checksToken, method = std::move(method)](const WireRequest& wire) -> WireAnswer {
                            TRequest request;
                            if (!request.ParseFromArray(wire.body.data(), static_cast<int>(wire.body.size()))) {
                                return Refuse({::common::v1::INVALID_ARGUMENT,
                                               "malformed " + std::string(TRequest::descriptor()->name())});
                            }
                            auto caller = Identify(wire, accounts, checksToken);
                            if (const auto* refusal = std::get_if<Refusal>(&caller)) return Refuse(*refusal);
                            return method(request, std::get<Caller>(caller));
                        });
}

}  // namespace DevHostTool::BackendRpc
