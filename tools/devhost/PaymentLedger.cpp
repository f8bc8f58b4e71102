/*
 * Keeps the emulated store's payments and moves each one from prepared to verified to fulfilled.
 * Prepare creates the order, Verify ties it to a store token that no other payment may use, and
 * Fulfill records the grant. Repeating Verify or Fulfill on a payment that has already passed that
 * step returns it unchanged, so a client can retry after a lost answer. Scripted answers can
 * change what Verify reports. One lock guards all state except the catalogue, which is read
 * without it.
 */
#include "tools/devhost/PaymentLedger.h"

#include <nlohmann/json.hpp>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/EnumMember.h"
#include "tools/devhost/RandomId.h"

namespace DevHostTool {
namespace {

namespace API = DadodeZOZ::API;
using DadodeZOZ::API::EnumMember::Name;

// The store's own words for a consumed token: the shell reads them, like the
// code, as a failure that no retry mends.
constexpr const char* TokenUsedText = "The purchase token is no longer valid";

Refusal NotFound(const std::string& paymentId) {
    return {::common::v1::PAYMENT_ORDER_NOT_FOUND, "no payment " + paymentId};
}

// The token that proves the store purchase: Google's purchase token, else
// the other store's receipt.
const std::string& StoreToken(const API::VerifyPaymentRequest& request) {
    return request.purchase_token().empty() ? request.receipt_data() : request.purchase_token();
}

nlohmann::json ToJson(const API::Payment& payment) {
    return {{"paymentId", payment.payment_id()},
            {"playerId", payment.player_id()},
            {"productId", payment.product_id()},
            {"platform", Name(payment.platform())},
            {"purchaseType", Name(payment.purchase_type())},
            {"priceUs", payment.price_us()},
            {"status", Name(payment.status())},
            {"transactionId", payment.transaction_id()},
            {"originalTransactionId", payment.original_transaction_id()},
            {"purchaseToken", payment.purchase_token()},
            {"isoCurrencyCode", payment.iso_currency_code()},
            {"isTest", payment.is_test()},
            {"localizedPrice", payment.localized_price()}};
}

}  // namespace

PaymentLedger::PaymentLedger(std::map<std::string, std::string> catalogue) : _catalogue(std::move(catalogue)) {}

// Each call makes a new order, so asking twice for one product gives two payments. The price comes
// from the catalogue, not from the request.
PaymentLedger::Outcome PaymentLedger::Prepare(std::int64_t playerId, const API::PreparePaymentRequest& request) {
    const auto product = _catalogue.find(request.product_id());
    if (product == _catalogue.end()) {
        return Refusal{::common::v1::PAYMENT_INVALID_PRODUCT, "no product " + request.product_id()};
    }
    API::Payment payment;
    payment.set_payment_id(RandomId("pay_", 12));
    payment.set_player_id(playerId);
    payment.set_product_id(product->first);
    payment.set_platform(request.platform());
    payment.set_purchase_type(request.purchase_type());
    payment.set_price_us(product->second);
    payment.set_status(API::OrderStatus::ORDER_STATUS_PREPARED);
    std::lock_guard guard(_lock);
    _payments[payment.payment_id()] = payment;
    // The map is sorted by id, so this list is what remembers the order of creation. Both are
    // filled and cleared together, which is why later lookups by a listed id use at().
    _order.push_back(payment.payment_id());
    return payment;
}

PaymentLedger::Outcome PaymentLedger::Verify(const API::VerifyPaymentRequest& request) {
    std::lock_guard guard(_lock);
    // With no script waiting, the ledger's own rules decide alone.
    if (_verifyAnswers.empty()) return VerifyLocked(request, nullptr);
    const PaymentVerifyAnswer scripted = std::move(_verifyAnswers.front());
    // One script is used up by each call, even when the call then ends in a refusal.
    _verifyAnswers.pop_front();
    // Refused before the payment is looked at: it stays prepared and its token unspent, so a later
    // Verify can still succeed.
    if (scripted.errCode) return Refusal{*scripted.errCode, scripted.errMsg};
    Outcome outcome = VerifyLocked(request, &scripted);
    // These changes go to the returned copy only. With a scripted status the client reads that
    // status while the ledger holds VERIFIED, and Fulfill goes by the ledger. Test flag and price
    // are set here as well because a payment verified earlier comes back from VerifyLocked without
    // taking them over.
    if (auto* payment = std::get_if<API::Payment>(&outcome)) {
        if (scripted.status) payment->set_status(*scripted.status);
        if (scripted.isTest) payment->set_is_test(*scripted.isTest);
        if (scripted.priceUs) payment->set_price_us(*scripted.priceUs);
    }
    return outcome;
}

// The caller must hold the lock. The refusals come before the first write, so a refused call
// leaves the payment and the token table as they were.
PaymentLedger::Outcome PaymentLedger::VerifyLocked(const API::VerifyPaymentRequest& request,
                                                   const PaymentVerifyAnswer* scripted) {
    const auto found = _payments.find(request.payment_id());
    if (found == _payments.end()) return NotFound(request.payment_id());
    API::Payment& payment = found->second;
    // Must come before the token check, or a repeated call would be refused over the payment's own
    // token. Once payment A is verified with token T, verifying A again returns A, while verifying
    // B with T is refused.
    if (payment.status() != API::OrderStatus::ORDER_STATUS_PREPARED) return payment;

    const std::string& token = StoreToken(request);
    if (token.empty()) return Refusal{::common::v1::PAYMENT_INVALID_RECEIPT, "no purchase token or receipt"};
    if (_tokenOwners.contains(token)) return Refusal{::common::v1::PAYMENT_EXPIRED_RECEIPT, TokenUsedText};
    // The token stays taken until Reset, also after the payment is fulfilled.
    _tokenOwners[token] = payment.payment_id();
    payment.set_transaction_id(request.transaction_id());
    payment.set_original_transaction_id(request.original_transaction_id());
    // Holds the receipt when the request had no purchase token, so grants can be grouped by one
    // field for either store.
    payment.set_purchase_token(token);
    payment.set_iso_currency_code(request.iso_currency_code());
    payment.set_localized_price(request.localized_price());
    payment.set_status(API::OrderStatus::ORDER_STATUS_VERIFIED);
    // What the backend decided about this payment stays with it; the status
    // stays the ledger's, so the payment is fulfilled by its rules.
    if (scripted && scripted->isTest) payment.set_is_test(*scripted->isTest);
    if (scripted && scripted->priceUs) payment.set_price_us(*scripted->priceUs);
    return payment;
}

// The grant is recorded only on the step from verified to fulfilled, so a payment is granted at
// most once however often this is called.
PaymentLedger::Outcome PaymentLedger::Fulfill(const std::string& paymentId) {
    std::lock_guard guard(_lock);
    const auto found = _payments.find(paymentId);
    if (found == _payments.end()) return NotFound(paymentId);
    API::Payment& payment = found->second;
    switch (payment.status()) {
        case API::OrderStatus::ORDER_STATUS_VERIFIED:
            payment.set_status(API::OrderStatus::ORDER_STATUS_FULFILLED);
            _grants.push_back(paymentId);
            return payment;
        case API::OrderStatus::ORDER_STATUS_FULFILLED: return payment;
        default: return Refusal{::common::v1::FAILED_PRECONDITION, "payment " + paymentId + " is not verified"};
    }
}

PaymentLedger::Outcome PaymentLedger::Check(const std::string& paymentId, const std::string& transactionId) const {
    std::lock_guard guard(_lock);
    const auto found = _payments.find(paymentId);
    // A wrong transaction id gets the same answer as an unknown payment.
    if (found == _payments.end() || found->second.transaction_id() != transactionId) return NotFound(paymentId);
    return found->second;
}

std::vector<API::Payment> PaymentLedger::Unfulfilled(std::int64_t playerId) const {
    std::lock_guard guard(_lock);
    std::vector<API::Payment> waiting;
    // Walks the creation order, so the oldest waiting payment comes first. Prepared and fulfilled
    // payments are left out.
    for (const std::string& id : _order) {
        const API::Payment& payment = _payments.at(id);
        if (payment.player_id() == playerId && payment.status() == API::OrderStatus::ORDER_STATUS_VERIFIED) {
            waiting.push_back(payment);
        }
    }
    return waiting;
}

nlohmann::json PaymentLedger::Snapshot() const {
    std::lock_guard guard(_lock);
    nlohmann::json orders = nlohmann::json::array();
    for (const std::string& id : _order) orders.push_back(ToJson(_payments.at(id)));
    nlohmann::json grants = nlohmann::json::array();
    nlohmann::json grantsByToken = nlohmann::json::object();
    for (const std::string& id : _grants) {
        const API::Payment& payment = _payments.at(id);
        grants.push_back({{"paymentId", id},
                          {"playerId", payment.player_id()},
                          {"productId", payment.product_id()},
                          {"purchaseToken", payment.purchase_token()}});
        // A new key starts as null, and push_back turns it into an array. As a token belongs to
        // one payment and a payment is granted once, each list holds a single id.
        grantsByToken[payment.purchase_token()].push_back(id);
    }
    return {{"orders", orders},
            {"grants", grants},
            {"grantsByToken", grantsByToken},
            {"scriptedVerifyAnswers", _verifyAnswers.size()}};
}

void PaymentLedger::ScriptVerify(std::vector<PaymentVerifyAnswer> answers) {
    std::lock_guard guard(_lock);
    // Replaces the queue rather than adding to it, so unused answers from an earlier script are
    // dropped; an empty list just clears it.
    _verifyAnswers.assign(std::make_move_iterator(answers.begin()), std::make_move_iterator(answers.end()));
}

// The catalogue is kept, so the same products can be bought again, and tokens spent before are
// accepted anew.
void PaymentLedger::Reset() {
    std::lock_guard guard(_lock);
    _payments.clear();
    _order.clear();
    _tokenOwners.clear();
    _grants.clear();
    _verifyAnswers.clear();
}

}  // namespace DevHostTool
