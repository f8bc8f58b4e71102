// The receipt helpers: the original transaction id sent with a verification,
// and which receipts the subscription information may be asked about.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "Engine/Console/Console.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/Receipts.h"
#include "Vendors/Store/StoreTypes.h"

namespace {

namespace Receipts = DadodeZOZ::InAppPurchasing::Receipts;
using Engine::LogType;
using nlohmann::json;

// Runs two tables of receipts, built as JSON text, through the extraction of the original
// transaction id and through the check that comes before the subscription information. Each row
// gets its own console capture, so the lines asserted on come from that row alone. Malformed rows
// carry the marker secret-receipt-text, and the loops assert that it does not reach the captured
// log lines they inspect. The product and the built receipts share this one id, so a fallback to
// the product's id shows up as an exact match.
const std::string TransactionId = "token-secret-1";

// A receipt whose payload text carries `payload`.
std::string Receipt(const std::string& store, const json& payload) {
    // dump() makes the payload a string inside the outer JSON, so a reader has to parse twice.
    // Where a row also dumps the "json" member, the order id sits behind a third parse.
    return json{{"Store", store}, {"TransactionID", TransactionId}, {"Payload", payload.dump()}}.dump();
}

Vendors::Store::Product WithReceipt(std::string receipt) {
    Vendors::Store::Product product;
    product.id = "vip_month";
    // Read before the move below, which leaves `receipt` unspecified. The "no receipt" row passes
    // "" and so gets a product with hasReceipt false.
    product.hasReceipt = !receipt.empty();
    product.receipt = std::move(receipt);
    product.transactionId = TransactionId;
    return product;
}

struct OriginalIdCase {
    const char* name;
    std::string receipt;
    bool iPhonePlayer;
    std::string expected;
    // True demands exactly one error line, false demands none; a fallback to the transaction id
    // alone does not tell the two apart.
    bool logsParseError;
};

TEST(IAPReceipts, ExtractOriginalTransactionIdReadsTheGooglePlayOrderIdAndFallsBackToTheTransactionId) {
    // The order id and the token differ, so the result shows which was used: "GPA.1234-5678" was
    // read from the receipt, "token-secret-1" is the fallback.
    const json purchase = {{"orderId", "GPA.1234-5678"}, {"purchaseToken", TransactionId}};
    // A missing, empty or non-text order id falls back silently, as do other stores and the iPhone
    // player. Text that does not parse falls back with an error, and so does a receipt that is
    // valid JSON but an array.
    const OriginalIdCase cases[] = {
        {"no receipt", "", false, "", false},
        {"json member as text", Receipt("GooglePlay", {{"json", purchase.dump()}, {"signature", "s"}}), false,
         "GPA.1234-5678", false},
        {"json member as object", Receipt("GooglePlay", {{"json", purchase}}), false, "GPA.1234-5678", false},
        {"payload as an object", json{{"Store", "GooglePlay"}, {"Payload", {{"json", purchase.dump()}}}}.dump(), false,
         "GPA.1234-5678", false},
        {"no orderId", Receipt("GooglePlay", {{"json", json{{"productId", "vip_month"}}.dump()}}), false, TransactionId,
         false},
        {"empty orderId", Receipt("GooglePlay", {{"json", json{{"orderId", ""}}.dump()}}), false, TransactionId, false},
        {"json member a number", Receipt("GooglePlay", {{"json", 7}}), false, TransactionId, false},
        {"no json member", Receipt("GooglePlay", {{"signature", "s"}}), false, TransactionId, false},
        {"empty payload", json{{"Store", "GooglePlay"}, {"Payload", ""}}.dump(), false, TransactionId, false},
        {"Apple receipt", json{{"Store", "AppleAppStore"}, {"Payload", "MIIT-base64"}}.dump(), false, TransactionId,
         false},
        {"on the iPhone player", Receipt("GooglePlay", {{"json", purchase.dump()}}), true, TransactionId, false},
        {"receipt not JSON", "{\"Store\": \"GooglePlay\", secret-receipt-text", false, TransactionId, true},
        {"receipt an array", "[\"secret-receipt-text\"]", false, TransactionId, true},
        {"payload not JSON", json{{"Store", "GooglePlay"}, {"Payload", "{secret-receipt-text"}}.dump(), false,
         TransactionId, true},
        {"json text not JSON", Receipt("GooglePlay", {{"json", "{\"orderId\": secret-receipt-text"}}), false,
         TransactionId, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Console::Capture capture;
        EXPECT_EQ(Receipts::ExtractOriginalTransactionId(WithReceipt(c.receipt), c.iPhonePlayer), c.expected);
        const auto errors = capture.Messages(LogType::Error);
        if (!c.logsParseError) {
            EXPECT_TRUE(errors.empty());
            continue;
        }
        // ASSERT rather than EXPECT, as errors[0] is read next and must exist.
        ASSERT_EQ(errors.size(), 1u);
        // rfind with position 0 can match only at the start, so a result of 0 means the line
        // begins with this prefix.
        EXPECT_EQ(errors[0].rfind("Failed to extract OriginalTransactionId from receipt: ", 0), 0u) << errors[0];
        // nlohmann's parse errors quote the last text read, so logging the exception's message
        // unfiltered would put receipt text into the line.
        EXPECT_EQ(errors[0].find("secret-receipt-text"), std::string::npos) << "the log quotes the receipt";
        EXPECT_EQ(errors[0].find(TransactionId), std::string::npos);
    }
}

// One receipt, whether it may go on to the subscription information, and the info line a refusal
// leaves.
struct CheckCase {
    const char* name;
    std::string receipt;
    bool available;
    std::string logged;  // a line on the info channel, "" for none
};

TEST(IAPReceipts, OnlyGooglePlayReceiptsWithAJsonPayloadAndTheOtherKnownStoresReachTheSubscriptionInformation) {
    const std::string noStoreOrPayload = "IAPManager: Receipt is invalid: no Store or Payload property found.";
    const std::string noJson = "IAPManager: Receipt is invalid: no json property in Payload found";
    // Not each refusal is logged: a missing Payload gets a line while a null one does not, and an
    // unlisted store or a Store that is a number is turned down silently. Only GooglePlay has its
    // payload looked into; "MIIT" and "x" pass for the other stores.
    const CheckCase cases[] = {
        {"not JSON", "secret-receipt-text", false, "IAPManager: Receipt is invalid: it is not a JSON object."},
        {"no Store", json{{"Payload", "x"}}.dump(), false, noStoreOrPayload},
        {"no Payload", json{{"Store", "GooglePlay"}}.dump(), false, noStoreOrPayload},
        {"null Payload", json{{"Store", "GooglePlay"}, {"Payload", nullptr}}.dump(), false, ""},
        {"payload without json", Receipt("GooglePlay", {{"signature", "s"}}), false, noJson},
        {"payload not an object", json{{"Store", "GooglePlay"}, {"Payload", "secret-receipt-text"}}.dump(), false,
         noJson},
        {"json text not JSON", Receipt("GooglePlay", {{"json", "{secret-receipt-text"}}), false,
         "IAPManager: Receipt is invalid: the json payload is not valid JSON"},
        {"GooglePlay with json", Receipt("GooglePlay", {{"json", json{{"orderId", "GPA.1"}}.dump()}}), true, ""},
        {"AppleAppStore", json{{"Store", "AppleAppStore"}, {"Payload", "MIIT"}}.dump(), true, ""},
        {"AmazonApps", json{{"Store", "AmazonApps"}, {"Payload", "x"}}.dump(), true, ""},
        {"MacAppStore", json{{"Store", "MacAppStore"}, {"Payload", "x"}}.dump(), true, ""},
        {"another store", json{{"Store", "WinRT"}, {"Payload", "x"}}.dump(), false, ""},
        {"Store not a text", json{{"Store", 3}, {"Payload", "x"}}.dump(), false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Console::Capture capture;
        EXPECT_EQ(Receipts::CheckIfProductIsAvailableForSubscriptionManager(c.receipt), c.available);
        const auto lines = capture.Messages(LogType::Log);
        // Covers the info channel only; the loop over the entries below takes in the other
        // channels too.
        if (c.logged.empty()) {
            EXPECT_TRUE(lines.empty());
        } else {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0], c.logged);
        }
        for (const auto& entry : capture.Entries())
            EXPECT_EQ(entry.Message.find("secret-receipt-text"), std::string::npos) << "the log quotes the receipt";
    }
}

}  // namespace
