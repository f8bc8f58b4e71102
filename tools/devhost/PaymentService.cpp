/*
 * Binds the payment ledger to the wire: each RPC handler passes fields of its decoded request to
 * one ledger call and turns the outcome into a wire answer, either a refusal or a response
 * message. The handlers keep no state of their own; they share one ledger by reference, and its
 * lock orders concurrent calls. The control command works in two steps, parsing first and changing
 * the ledger when the returned function runs.
 */
#include "tools/devhost/PaymentService.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "tools/devhost/BackendRpc.h"

namespace DevHostTool {
namespace {

namespace API = DadodeZOZ::API;
using BackendRpc::Caller;
using BackendRpc::Refuse;
using BackendRpc::Reply;

// TResponse must have a payment field. A Refusal returns early, so the std::get that follows finds
// the payment and cannot throw.
template <class TResponse>
WireAnswer Answer(const PaymentLedger::Outcome& outcome) {
    if (const auto* refusal = std::get_if<Refusal>(&outcome)) return Refuse(*refusal);
    TResponse response;
    *response.mutable_payment() = std::get<API::Payment>(outcome);
    return Reply(response);
}

}  // namespace

void AddPaymentService(DevHost& host, const AccountBook& accounts, PaymentLedger& ledger) {
    BackendRpc::Add<API::PreparePaymentRequest>(
        host, accounts, [&ledger](const API::PreparePaymentRequest& request, const Caller& caller) {
            return Answer<API::PreparePaymentResponse>(ledger.Prepare(caller.playerId.value_or(0), request));
        });
    BackendRpc::Add<API::VerifyPaymentRequest>(host, accounts,
                                               [&ledger](const API::VerifyPaymentRequest& request, const Caller&) {
                                                   return Answer<API::VerifyPaymentResponse>(ledger.Verify(request));
                                               });
    BackendRpc::Add<API::FulfillPaymentRequest>(
        host, accounts, [&ledger](const API::FulfillPaymentRequest& request, const Caller&) {
            return Answer<API::FulfillPaymentResponse>(ledger.Fulfill(request.payment_id()));
        });
    BackendRpc::Add<API::CheckVerifyRequest>(
        host, accounts, [&ledger](const API::CheckVerifyRequest& request, const Caller&) {
            return Answer<API::CheckVerifyResponse>(ledger.Check(request.payment_id(), request.transaction_id()));
        });
    BackendRpc::Add<API::ListUnfulfilledPaymentsRequest>(
        host, accounts, [&ledger](const API::ListUnfulfilledPaymentsRequest&, const Caller& caller) {
            API::ListUnfulfilledPaymentsResponse response;
            // A player with nothing waiting gets a successful response with an empty list, not a
            // refusal.
            for (const API::Payment& payment : ledger.Unfulfilled(caller.playerId.value_or(0))) {
                *response.add_payments() = payment;
            }
            return Reply(response);
        });
    host.AddControlCommand("verifyAnswers", [&ledger](const nlohmann::json& value) -> std::function<void()> {
        if (!value.is_array()) throw std::invalid_argument("\"verifyAnswers\" must be an array");
        std::vector<PaymentVerifyAnswer> answers;
        for (const auto& answer : value) answers.push_back(PaymentVerifyAnswer::FromJson(answer));
        // All answers are parsed by now, so a malformed one has thrown and left the earlier script
        // in place. The lambda is mutable so that it can move its captured answers out; it is good
        // for one run, as a second would script an empty list.
        return [&ledger, answers = std::move(answers)]() mutable { ledger.ScriptVerify(std::move(answers)); };
    });
}

}  // namespace DevHostTool
