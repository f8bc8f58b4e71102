/*
 * Registers four RPC handlers that put an AccountBook behind the wire. BackendRpc::Add has already
 * decoded the request and identified the caller when a handler runs, so what is left is to check
 * the request's fields, call the account book and copy its outcome into a response message. The
 * handlers keep no state of their own: they share the one book by reference, and a failed check
 * returns a refusal before the book is touched.
 */
#include "tools/devhost/AccountService.h"

#include <google/protobuf/util/time_util.h>

#include <map>

#include "tools/devhost/BackendRpc.h"

namespace DevHostTool {
namespace {

namespace API = DadodeZOZ::API;
using BackendRpc::Caller;
using BackendRpc::Refuse;
using BackendRpc::Reply;

// Answered when Identify accepted the call but found no player, for example a request without a
// token from a device unknown to the book.
const Refusal NoPlayer{::common::v1::UNAUTHENTICATED, "no player: log in first"};
const Refusal PlayerGone{::common::v1::ACCOUNT_NOT_FOUND, "the player does not exist"};

}  // namespace

void AddAccountService(DevHost& host, AccountBook& accounts) {
    BackendRpc::Add<API::LoginRequest>(
        host, accounts, [&accounts](const API::LoginRequest& request, const Caller& caller) {
            if (request.provider() == API::Provider::PROVIDER_UNSPECIFIED) {
                return Refuse({::common::v1::INVALID_ARGUMENT, "login without a provider"});
            }
            if (request.identifier().empty()) {
                return Refuse({::common::v1::INVALID_ARGUMENT, "login without an identifier"});
            }
            // Copies the protobuf map into an ordered std::map, so the book gets the entries
            // sorted by key; protobuf promises no iteration order.
            const std::map<std::string, std::string> vars(request.vars().begin(), request.vars().end());
            const auto outcome = accounts.Login(request.provider(), request.identifier(), vars, caller.deviceId);
            API::LoginResponse response;
            response.set_access_token(outcome.session.accessToken);
            response.set_refresh_token(outcome.session.refreshToken);
            response.set_player_id(outcome.session.playerId);
            response.set_is_new_user(outcome.isNewUser);
            return Reply(response);
        });

    BackendRpc::Add<API::BindRequest>(
        host, accounts, [&accounts](const API::BindRequest& request, const Caller& caller) {
            // The request's fields are checked before the caller, so an incomplete bind from an
            // unknown caller is InvalidArgument, not Unauthenticated.
            if (request.provider() == API::Provider::PROVIDER_UNSPECIFIED || request.credential().empty()) {
                return Refuse({::common::v1::INVALID_ARGUMENT, "bind needs a provider and a credential"});
            }
            // Guards the dereference of playerId in the Bind call below.
            if (!caller.playerId) return Refuse(NoPlayer);
            const auto outcome =
                accounts.Bind(*caller.playerId, request.provider(), request.credential(), caller.deviceId);
            // Identifying the caller and binding are separate calls to the book, so a player found
            // by the first can be missing at the second.
            if (!outcome) return Refuse(PlayerGone);
            API::BindResponse response;
            response.set_success(true);
            response.set_new_player_id(outcome->playerId);
            // Tokens are sent only when the bind moved the caller to another session. Otherwise
            // both fields stay empty, while the player id above is set in either case.
            if (outcome->switched) {
                response.set_new_access_token(outcome->switched->accessToken);
                response.set_new_refresh_token(outcome->switched->refreshToken);
            }
            return Reply(response);
        });

    BackendRpc::Add<API::DeleteAccountRequest>(
        host, accounts, [&accounts](const API::DeleteAccountRequest& request, const Caller& caller) {
            // Confirmation comes first: an unconfirmed deletion is refused as such even when the
            // caller is no known player.
            if (!request.confirm()) return Refuse({::common::v1::FAILED_PRECONDITION, "deletion not confirmed"});
            if (!caller.playerId) return Refuse(NoPlayer);
            if (!accounts.Delete(*caller.playerId)) return Refuse(PlayerGone);
            API::DeleteAccountResponse response;
            response.set_success(true);
            *response.mutable_deleted_at() = google::protobuf::util::TimeUtil::GetCurrentTime();
            return Reply(response);
        });

    // Ignores both arguments, yet is not without effect: for an RPC that checks tokens, Add
    // refuses a bad one before this runs, so a client can learn here that its session ended.
    BackendRpc::Add<API::KeepAliveRequest>(
        host, accounts, [](const API::KeepAliveRequest&, const Caller&) { return Reply(API::KeepAliveResponse()); });
}

}  // namespace DevHostTool
