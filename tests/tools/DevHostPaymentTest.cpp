/*
 * Checks the payment endpoints of the emulated backend. A payment is prepared, verified with a
 * store's purchase token, then fulfilled, and the fulfilment is recorded as a grant. The tests
 * repeat, reorder and misuse these steps to show that a token leads to one grant at most, and read
 * the ledger through State(). The last three tests also script verify answers with Control() and
 * show that a script shapes what the client hears without bypassing the ledger.
 */
#include <gtest/gtest.h>

#include "tests/tools/BackendClient.h"

using BackendClient::API::CheckVerifyRequest;
using BackendClient::API::CheckVerifyResponse;
using BackendClient::API::FulfillPaymentRequest;
using BackendClient::API::FulfillPaymentResponse;
using BackendClient::API::ListUnfulfilledPaymentsRequest;
using BackendClient::API::ListUnfulfilledPaymentsResponse;
using BackendClient::API::OrderStatus;
using BackendClient::API::PreparePaymentRequest;
using BackendClient::API::PreparePaymentResponse;
using BackendClient::API::VerifyPaymentRequest;
using BackendClient::API::VerifyPaymentResponse;

namespace {

class DevHostPaymentTest : public BackendClient::BackendTest {
protected:
    // The base has to be set up first, since the login needs the running host. The helpers send
    // the token stored here, so the payments belong to this player.
    void SetUp() override {
        BackendTest::SetUp();
        const auto login = Login(BackendClient::DeviceId);
        _token = login.access_token();
        _playerId = login.player_id();
    }

    // Returns the whole answer, for tests that expect a refusal; Prepared() is the short form for
    // those that only need an id.
    BackendClient::Answer<PreparePaymentResponse> Prepare(const std::string& productId) {
        PreparePaymentRequest request;
        request.set_product_id(productId);
        request.set_platform(::common::v1::PLATFORM_GOOGLE);
        request.set_purchase_type(BackendClient::API::PurchaseType::PURCHASE_TYPE_CONSUMABLE);
        return Call<PreparePaymentResponse>("/v1/payment/prepare", request, _token);
    }

    std::string Prepared(const std::string& productId) {
        const auto answer = Prepare(productId);
        // EXPECT, because gtest's ASSERT macros need a function returning void. On failure the
        // empty id is returned and the unset message is not touched.
        EXPECT_TRUE(answer.Ok()) << answer.errCode;
        return answer.Ok() ? answer.message->payment().payment_id() : "";
    }

    // The transaction id is derived from the token, "token-1" giving "GPA.token-1", so a test can
    // name the transaction later. The price sent, 4.49 EUR, differs from the catalogue's 4.99 and
    // must not show up in price_us.
    BackendClient::Answer<VerifyPaymentResponse> Verify(const std::string& paymentId,
                                                        const std::string& purchaseToken) {
        VerifyPaymentRequest request;
        request.set_payment_id(paymentId);
        request.set_transaction_id("GPA." + purchaseToken);
        request.set_purchase_token(purchaseToken);
        request.set_iso_currency_code("EUR");
        request.set_localized_price("4.49");
        return Call<VerifyPaymentResponse>("/v1/payment/verify", request, _token);
    }

    BackendClient::Answer<FulfillPaymentResponse> Fulfill(const std::string& paymentId) {
        FulfillPaymentRequest request;
        request.set_payment_id(paymentId);
        return Call<FulfillPaymentResponse>("/v1/payment/fulfill", request, _token);
    }

    // What the check answers of the payment of a store transaction ("" for
    // none yet).
    OrderStatus StatusOf(const std::string& paymentId, const std::string& transactionId = "") {
        CheckVerifyRequest request;
        request.set_payment_id(paymentId);
        request.set_transaction_id(transactionId);
        const auto answer = Call<CheckVerifyResponse>("/v1/payment/check", request, _token);
        EXPECT_TRUE(answer.Ok()) << answer.errCode;
        // On failure a status that no test expects is returned, so the comparison at the caller
        // fails as well.
        return answer.Ok() ? answer.message->payment().status() : OrderStatus::ORDER_STATUS_UNSPECIFIED;
    }

    int Unfulfilled() {
        const auto answer =
            Call<ListUnfulfilledPaymentsResponse>("/v1/payment/unfulfilled", ListUnfulfilledPaymentsRequest(), _token);
        EXPECT_TRUE(answer.Ok()) << answer.errCode;
        // -1 cannot be mistaken for a count, not even for an empty list.
        return answer.Ok() ? answer.message->payments_size() : -1;
    }

    std::string _token;
    std::int64_t _playerId = 0;
};

}  // namespace

TEST_F(DevHostPaymentTest, PrepareVerifyFulfilAndRepeatsGrantOnce) {
    const auto prepared = Prepare("coins_large");
    ASSERT_TRUE(prepared.Ok()) << prepared.errCode;
    const auto& payment = prepared.message->payment();
    EXPECT_FALSE(payment.payment_id().empty());
    EXPECT_EQ(payment.status(), OrderStatus::ORDER_STATUS_PREPARED);
    // The request carried no price; this one belongs to the product.
    EXPECT_EQ(payment.price_us(), "4.99");
    EXPECT_EQ(payment.product_id(), "coins_large");
    EXPECT_EQ(payment.player_id(), _playerId);
    const std::string id = payment.payment_id();
    EXPECT_NE(Prepared("coins_large"), id) << "each prepare is a payment of its own";

    // A client may ask again after losing an answer: the second verification of the same token for
    // the same payment succeeds with the same result.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto verified = Verify(id, "token-1");
        ASSERT_TRUE(verified.Ok()) << attempt << ": " << verified.errCode;
        EXPECT_EQ(verified.message->payment().status(), OrderStatus::ORDER_STATUS_VERIFIED) << attempt;
        EXPECT_EQ(verified.message->payment().transaction_id(), "GPA.token-1") << attempt;
        EXPECT_EQ(verified.message->payment().price_us(), "4.99") << attempt;
    }
    // Two payments were prepared, but only the verified one is waiting for fulfilment.
    EXPECT_EQ(Unfulfilled(), 1);

    // Repeating the fulfilment succeeds too, yet the ledger below holds a single grant.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto fulfilled = Fulfill(id);
        ASSERT_TRUE(fulfilled.Ok()) << attempt << ": " << fulfilled.errCode;
        EXPECT_EQ(fulfilled.message->payment().status(), OrderStatus::ORDER_STATUS_FULFILLED) << attempt;
    }
    // Verifying once more must not take a fulfilled payment back to verified, or it would be
    // listed as unfulfilled again.
    EXPECT_EQ(Verify(id, "token-1").message->payment().status(), OrderStatus::ORDER_STATUS_FULFILLED);
    EXPECT_EQ(Unfulfilled(), 0);

    const auto payments = State()["payments"];
    ASSERT_EQ(payments["grants"].size(), 1u);
    EXPECT_EQ(payments["grants"][0]["paymentId"], id);
    EXPECT_EQ(payments["grants"][0]["purchaseToken"], "token-1");
    EXPECT_EQ(payments["orders"][0]["status"], "Fulfilled");
    EXPECT_EQ(payments["orders"][0]["isoCurrencyCode"], "EUR");
}

TEST_F(DevHostPaymentTest, APurchaseTokenIsGrantedToOnePaymentOnly) {
    const std::string first = Prepared("coins_small");
    const std::string second = Prepared("coins_small");
    // Verification alone claims the token: the second payment is refused before the first has been
    // fulfilled.
    ASSERT_TRUE(Verify(first, "token-1").Ok());

    const auto reused = Verify(second, "token-1");
    EXPECT_EQ(reused.errCode, "305");
    EXPECT_EQ(reused.errMsg, "The purchase token is no longer valid");
    EXPECT_FALSE(reused.message);
    // The refused payment holds no transaction, so it is checked with an empty id. It stays
    // prepared and therefore cannot be fulfilled, which is code "9".
    EXPECT_EQ(StatusOf(second), OrderStatus::ORDER_STATUS_PREPARED);
    EXPECT_EQ(Fulfill(second).errCode, "9");

    ASSERT_TRUE(Fulfill(first).Ok());
    // The refusal was about the token and not the payment. Only the first payment has been
    // fulfilled, so there is still one grant.
    ASSERT_TRUE(Verify(second, "token-2").Ok()) << "a fresh token still verifies it";
    EXPECT_EQ(State()["payments"]["grants"].size(), 1u);
}

TEST_F(DevHostPaymentTest, ACheckAnswersAPaymentOnlyForTheTransactionItHolds) {
    const std::string id = Prepared("coins_large");
    ASSERT_TRUE(Verify(id, "token-1").Ok());

    EXPECT_EQ(StatusOf(id, "GPA.token-1"), OrderStatus::ORDER_STATUS_VERIFIED);
    // Once a payment holds a transaction, an empty id is as wrong as a foreign one. The request is
    // built here because StatusOf() would record the refusal as a failure.
    for (const char* other : {"", "GPA.token-2"}) {
        CheckVerifyRequest request;
        request.set_payment_id(id);
        request.set_transaction_id(other);
        EXPECT_EQ(Call<CheckVerifyResponse>("/v1/payment/check", request, _token).errCode, "302") << other;
    }
    ASSERT_TRUE(Fulfill(id).Ok());
    EXPECT_EQ(StatusOf(id, "GPA.token-1"), OrderStatus::ORDER_STATUS_FULFILLED);
}

TEST_F(DevHostPaymentTest, RefusalsCarryThePaymentErrorCodes) {
    const std::string id = Prepared("coins_small");
    // Each call breaks one condition: an unknown product, an unknown payment, an empty token, and
    // a fulfilment before verification.
    EXPECT_EQ(Prepare("coins_huge").errCode, "307");
    EXPECT_EQ(Verify("pay_unknown", "token-1").errCode, "302");
    EXPECT_EQ(Verify(id, "").errCode, "300");
    EXPECT_EQ(Fulfill(id).errCode, "9");
    EXPECT_EQ(Fulfill("pay_unknown").errCode, "302");
    // After all these refusals the payment is as it was prepared, and nothing was granted.
    EXPECT_EQ(StatusOf(id), OrderStatus::ORDER_STATUS_PREPARED);
    EXPECT_TRUE(State()["payments"]["grants"].empty());
}

TEST_F(DevHostPaymentTest, ScriptedVerifyAnswersShapeTheNextCallsInOrderAndGrantOnceStill) {
    const std::string id = Prepared("coins_large");
    // Entries are used one per Verify, in order. A code may be given by name or number, and an
    // entry without a code changes fields of a successful answer instead.
    ASSERT_EQ(Control({{"verifyAnswers",
                        {{{"errCode", "Internal"}, {"errMsg", "busy"}},
                         {{"errCode", 306}},
                         {{"status", "Failed"}, {"isTest", true}, {"priceUs", ""}}}}}),
              200);
    EXPECT_EQ(State()["payments"]["scriptedVerifyAnswers"], 3);

    const auto busy = Verify(id, "token-1");
    // "Internal" in the script arrives as the number 13.
    EXPECT_EQ(busy.errCode, "13");
    EXPECT_EQ(busy.errMsg, "busy");
    EXPECT_EQ(Verify(id, "token-1").errCode, "306");
    EXPECT_EQ(StatusOf(id), OrderStatus::ORDER_STATUS_PREPARED) << "a scripted error leaves the payment alone";

    const auto failed = Verify(id, "token-1");
    ASSERT_TRUE(failed.Ok()) << failed.errCode;
    EXPECT_EQ(failed.message->payment().status(), OrderStatus::ORDER_STATUS_FAILED);
    EXPECT_TRUE(failed.message->payment().is_test());
    EXPECT_EQ(failed.message->payment().price_us(), "");
    // Beneath the scripted "Failed" the real verification took place, so the ledger has the
    // payment as verified and the fulfilment below succeeds.
    EXPECT_EQ(StatusOf(id, "GPA.token-1"), OrderStatus::ORDER_STATUS_VERIFIED) << "the status is the answer's only";

    ASSERT_TRUE(Fulfill(id).Ok());
    const auto repeat = Verify(id, "token-1");
    ASSERT_TRUE(repeat.Ok()) << "the script is used up: the ledger answers";
    EXPECT_EQ(repeat.message->payment().status(), OrderStatus::ORDER_STATUS_FULFILLED);
    EXPECT_TRUE(repeat.message->payment().is_test()) << "the test flag stays with the payment";
    // Unlike the scripted status, the test flag and the empty price were written to the order and
    // outlast the script.
    const auto payments = State()["payments"];
    EXPECT_EQ(payments["scriptedVerifyAnswers"], 0);
    EXPECT_EQ(payments["orders"][0]["isTest"], true);
    EXPECT_EQ(payments["orders"][0]["priceUs"], "");
    EXPECT_EQ(payments["grants"].size(), 1u);
}

TEST_F(DevHostPaymentTest, AScriptedAnswerDoesNotLetAUsedTokenBeGrantedAgain) {
    const std::string first = Prepared("coins_small");
    const std::string second = Prepared("coins_small");
    const std::string third = Prepared("coins_large");
    ASSERT_TRUE(Verify(first, "token-1").Ok());
    ASSERT_TRUE(Fulfill(first).Ok());
    // The status is given as a number here; names are accepted as well.
    ASSERT_EQ(Control({{"verifyAnswers", {{{"status", 2}, {"priceUs", "0.99"}}}}}), 200);
    // The token already belongs to the first payment, and a scripted success does not override
    // that.
    EXPECT_EQ(Verify(second, "token-1").errCode, "305") << "the ledger's refusal stands";
    EXPECT_EQ(Fulfill(second).errCode, "9");
    ASSERT_TRUE(Verify(third, "token-3").Ok());
    ASSERT_TRUE(Fulfill(third).Ok());

    // Maps each token to the payments granted for it. Had the scripted answer let token-1 through,
    // its list would hold two ids.
    const nlohmann::json expected = {{"token-1", {first}}, {"token-3", {third}}};
    EXPECT_EQ(State()["payments"]["grantsByToken"], expected);
}

TEST_F(DevHostPaymentTest, MalformedVerifyScriptsAreRefusedAndResetOrAnEmptyListClearsTheScript) {
    // One valid entry stays in place throughout, so a refused command that cleared or extended the
    // script would show as a count other than 1.
    ASSERT_EQ(Control({{"verifyAnswers", {{{"errCode", "Internal"}}}}}), 200);
    // Among the cases: an entry that sets nothing, an unknown status name or number, the success
    // code 0 as an error, a code together with a status, a message without a code, and an unknown
    // key.
    for (const char* bad : {R"({})", R"([{}])", R"([[]])", R"([{"status": "Shipped"}])", R"([{"status": 5}])",
                            R"([{"errCode": 0}])", R"([{"errCode": "Internal", "status": 2}])",
                            R"([{"errMsg": "no code"}])", R"([{"price": "1.00"}])", R"([{"isTest": "yes"}])"}) {
        EXPECT_EQ(Control({{"verifyAnswers", nlohmann::json::parse(bad)}}), 400) << bad;
    }
    EXPECT_EQ(State()["payments"]["scriptedVerifyAnswers"], 1) << "a refused command changes nothing";

    ASSERT_EQ(Control({{"reset", true}}), 200);
    EXPECT_EQ(State()["payments"]["scriptedVerifyAnswers"], 0);
    // Fills the script again so that the empty list has something to clear. isTest alone makes a
    // valid entry, even when false.
    ASSERT_EQ(Control({{"verifyAnswers", {{{"isTest", true}}, {{"isTest", false}}}}}), 200);
    ASSERT_EQ(Control({{"verifyAnswers", nlohmann::json::array()}}), 200);
    EXPECT_EQ(State()["payments"]["scriptedVerifyAnswers"], 0);
}
