#pragma once
// Receipts: what the purchase service reads from a store receipt. A receipt
// is a JSON object {"Store": <store name>, "TransactionID": ..., "Payload":
// ...}; for "GooglePlay" the payload is the JSON text {"json": <the purchase
// JSON, as text or object>, "signature": ...}.
//
// Neither function writes a receipt, a payload or a transaction id to the
// log, nor the part of a parse error's message that quotes the input.
//
// Threading: no state; any thread.
#include <string>

namespace Vendors::Store {
struct Product;
}

namespace DadodeZOZ::InAppPurchasing::Receipts {

// The original transaction id of a purchased product, sent with its
// verification: "" for a product without a receipt; the product's
// transaction id on the iPhone player, for another store than "GooglePlay"
// or an empty payload; else the purchase JSON's "orderId" when it is not
// empty, and the transaction id when there is none. A receipt or payload
// that does not parse logs "Failed to extract OriginalTransactionId from
// receipt: " + the parser's message on the error channel and answers the
// transaction id.
std::string ExtractOriginalTransactionId(const Vendors::Store::Product& product, bool isIPhonePlayer);

// Whether the subscription information of the store may be asked about the
// product of this receipt: a "GooglePlay" receipt whose payload carries a
// "json" member that reads as JSON; any "AppleAppStore", "AmazonApps" or
// "MacAppStore" receipt. False, with a line on the info channel saying why,
// for a receipt that is not a JSON object or lacks "Store" or "Payload"; false
// for a null payload and any other store.
bool CheckIfProductIsAvailableForSubscriptionManager(const std::string& receipt);

// What a "GooglePlay" receipt's purchase JSON says of the purchase: the
// payload the purchase was started with (the backend's payment id), "" when
// there is none; and whether the store has confirmed it ("acknowledged").
// A receipt of another store, or one that does not read, says neither.
std::string PurchasePayload(const std::string& receipt);
bool IsAcknowledged(const std::string& receipt);

}  // namespace DadodeZOZ::InAppPurchasing::Receipts
