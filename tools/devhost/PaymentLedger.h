#pragma once
// The orders of the emulated payment service, and the goods it granted.
//
// A payment is prepared for a product of the catalogue (its US-dollar price
// as decimal text), verified with the store's purchase token (or, on the
// other platform, its receipt), then fulfilled, which grants the goods.
//
// Nothing is granted twice:
// - verify and fulfil are idempotent per payment id: a repeat answers the
//   payment as it stands and changes nothing;
// - a purchase token is taken once: verifying a payment with a token that
//   another payment already holds is refused with PaymentExpiredReceipt (305)
//   and the store's text for a used token, which the shell treats as final,
//   so it drops that purchase instead of retrying it;
// - fulfilling a payment that is not verified is refused with
//   FailedPrecondition; an unknown payment id with PaymentOrderNotFound;
// - a check answers a payment only to a caller that names its transaction.
//
// Verify can be scripted per call (ScriptVerify): each call takes the next
// scripted answer, which may refuse it or change what it answers (see
// PaymentVerifyAnswer) but never bends the rules above.
//
// Thread safety: every operation locks; any request thread.
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <variant>
#include <vector>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/ProtocolTypes.h"
#include "tools/devhost/PaymentVerifyAnswer.h"
#include "tools/devhost/Refusal.h"

namespace DevHostTool {

class PaymentLedger {
public:
    using Outcome = std::variant<DadodeZOZ::API::Payment, Refusal>;

    // Product id -> US-dollar price text.
    explicit PaymentLedger(std::map<std::string, std::string> catalogue);

    Outcome Prepare(std::int64_t playerId, const DadodeZOZ::API::PreparePaymentRequest& request);
    Outcome Verify(const DadodeZOZ::API::VerifyPaymentRequest& request);
    Outcome Fulfill(const std::string& paymentId);
    // The payment of `paymentId` when it holds the store transaction
    // `transactionId` (a prepared payment holds none: ""); else
    // PaymentOrderNotFound, so no caller learns of another purchase's payment.
    Outcome Check(const std::string& paymentId, const std::string& transactionId) const;
    // The caller's verified payments that wait for fulfilment.
    std::vector<DadodeZOZ::API::Payment> Unfulfilled(std::int64_t playerId) const;

    // Replaces the answers the next verify calls take, one each, in order;
    // calls after the last are answered by the ledger alone.
    void ScriptVerify(std::vector<PaymentVerifyAnswer> answers);

    // {"orders": [...], "grants": [...], "grantsByToken": {"<purchase token>":
    // ["<payment id>", ...]}, "scriptedVerifyAnswers": <left>}; every grant is
    // listed under the token of its payment, so a token granted twice shows.
    nlohmann::json Snapshot() const;
    // Forgets every payment, grant and scripted answer.
    void Reset();

private:
    Outcome VerifyLocked(const DadodeZOZ::API::VerifyPaymentRequest& request, const PaymentVerifyAnswer* scripted);

    const std::map<std::string, std::string> _catalogue;
    mutable std::mutex _lock;
    std::map<std::string, DadodeZOZ::API::Payment> _payments;
    std::vector<std::string> _order;                  // payment ids as prepared
    std::map<std::string, std::string> _tokenOwners;  // purchase token -> payment id
    std::vector<std::string> _grants;                 // payment ids, as fulfilled
    std::deque<PaymentVerifyAnswer> _verifyAnswers;
};

}  // namespace DevHostTool
