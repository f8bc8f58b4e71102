/*
 * Reads the store's receipt, which is JSON nested in JSON: the receipt holds "Store" and
 * "Payload", and for GooglePlay the payload holds "json", the purchase itself. The inner levels
 * may be objects or text that has to be parsed again. ExtractOriginalTransactionId parses with
 * exceptions, catches them and falls back to the store's transaction id. The other public
 * functions parse without exceptions and answer false or empty when a level is missing or
 * malformed. No state is kept between calls.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/Receipts.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "Engine/Console/Console.h"
#include "Vendors/Store/StoreTypes.h"

namespace DadodeZOZ::InAppPurchasing::Receipts {

namespace {

using Engine::Console;
using nlohmann::json;

// A member as text: a string as it is, none or null as "", anything else as
// its JSON text.
std::string TextOf(const json& object, std::string_view name) {
    // On a value that is not an object, find returns end(), so that gives "" too. A number 42
    // comes back as "42" and an object as its JSON text, which a caller can parse again.
    const auto member = object.find(name);
    if (member == object.end() || member->is_null()) return {};
    return member->is_string() ? member->get<std::string>() : member->dump();
}

// The parser's message without the input it quotes ("; last read: '...'"):
// that would put receipt text into the log.
std::string WithoutQuotedInput(std::string message) {
    // For example "invalid literal; last read: '{x'" becomes "invalid literal". A message without
    // that part is returned unchanged.
    if (const auto quoted = message.find("; last read:"); quoted != std::string::npos) message.erase(quoted);
    return message;
}

// Names only the JSON type found, such as "array", so the message carries no receipt text.
struct NotAnObject : std::runtime_error {
    explicit NotAnObject(const json& value)
        : std::runtime_error(std::string("a JSON object was expected, not ") + value.type_name()) {}
};

// Throws both for malformed text and for valid JSON of another type. Both errors derive from
// std::exception, so one catch handles them.
json ParseObject(const std::string& text) {
    json parsed = json::parse(text);
    if (!parsed.is_object()) throw NotAnObject(parsed);
    return parsed;
}

// The purchase JSON of a "GooglePlay" receipt; none for any other receipt.
std::optional<json> GooglePlayPurchase(const std::string& receipt) {
    // With false as the last argument a failed parse gives a discarded value instead of throwing.
    // That value is not an object, so the next check covers it.
    const json decoded = json::parse(receipt, nullptr, false);
    if (!decoded.is_object() || TextOf(decoded, "Store") != "GooglePlay") return std::nullopt;
    // TextOf turns a payload given as an object back into text, so this parse accepts both forms.
    const json payload = json::parse(TextOf(decoded, "Payload"), nullptr, false);
    const auto purchase = payload.is_object() ? payload.find("json") : payload.end();
    if (purchase == payload.end()) return std::nullopt;
    if (purchase->is_object()) return *purchase;
    if (!purchase->is_string()) return std::nullopt;
    json parsed = json::parse(purchase->get<std::string>(), nullptr, false);
    if (!parsed.is_object()) return std::nullopt;
    return parsed;
}

}  // namespace

// A GooglePlay receipt whose purchase has the orderId "A1" gives "A1". Without an orderId, for
// another store or after a parse error the result is product.transactionId; only an empty receipt
// gives an empty string.
std::string ExtractOriginalTransactionId(const Vendors::Store::Product& product, bool isIPhonePlayer) {
    if (product.receipt.empty()) return {};
    try {
        const json receipt = ParseObject(product.receipt);
        const std::string store = TextOf(receipt, "Store");
        const std::string payload = TextOf(receipt, "Payload");
        // This comes after the parse, so a malformed receipt is logged on an iPhone too, though
        // the id returned is the same.
        if (isIPhonePlayer || store != "GooglePlay" || payload.empty()) return product.transactionId;
        const json payloadObject = ParseObject(payload);
        const auto member = payloadObject.find("json");
        json purchase;
        if (member != payloadObject.end() && member->is_string())
            purchase = ParseObject(member->get<std::string>());
        else if (member != payloadObject.end() && member->is_object())
            purchase = *member;
        else
            return product.transactionId;
        std::string orderId = TextOf(purchase, "orderId");
        return orderId.empty() ? product.transactionId : orderId;
    } catch (const std::exception& e) {
        Console::Error("Failed to extract OriginalTransactionId from receipt: " + WithoutQuotedInput(e.what()));
        return product.transactionId;
    }
}

bool CheckIfProductIsAvailableForSubscriptionManager(const std::string& receipt) {
    const json decoded = json::parse(receipt, nullptr, false);
    if (!decoded.is_object()) {
        Console::Info("IAPManager: Receipt is invalid: it is not a JSON object.");
        return false;
    }
    const auto store = decoded.find("Store");
    const auto payload = decoded.find("Payload");
    if (store == decoded.end() || payload == decoded.end()) {
        Console::Info("IAPManager: Receipt is invalid: no Store or Payload property found.");
        return false;
    }
    // A null payload is refused without a log line, unlike a missing one.
    if (payload->is_null()) return false;
    // A Store that is not a string becomes "", which matches none of the names below.
    const std::string storeName = store->is_string() ? store->get<std::string>() : std::string();
    if (storeName == "GooglePlay") {
        const json payloadObject =
            payload->is_string() ? json::parse(payload->get<std::string>(), nullptr, false) : *payload;
        const auto purchase = payloadObject.is_object() ? payloadObject.find("json") : payloadObject.end();
        if (!payloadObject.is_object() || purchase == payloadObject.end()) {
            Console::Info("IAPManager: Receipt is invalid: no json property in Payload found");
            return false;
        }
        // Only text needs this check, as a nested object was already parsed with the payload.
        if (purchase->is_string() && json::parse(purchase->get<std::string>(), nullptr, false).is_discarded()) {
            Console::Info("IAPManager: Receipt is invalid: the json payload is not valid JSON");
            return false;
        }
        return true;
    }
    // For these stores the name decides and the payload is not looked into.
    return storeName == "AppleAppStore" || storeName == "AmazonApps" || storeName == "MacAppStore";
}

// Empty means there is no payload to use: another store, an unreadable receipt, or a
// developerPayload that is missing or not a string.
std::string PurchasePayload(const std::string& receipt) {
    const auto purchase = GooglePlayPurchase(receipt);
    if (!purchase) return {};
    const auto payload = purchase->find("developerPayload");
    return payload != purchase->end() && payload->is_string() ? payload->get<std::string>() : std::string();
}

bool IsAcknowledged(const std::string& receipt) {
    const auto purchase = GooglePlayPurchase(receipt);
    if (!purchase) return false;
    const auto acknowledged = purchase->find("acknowledged");
    // The type is checked first because get<bool> throws on any other type. A missing or odd value
    // counts as not acknowledged, so the recovery goes on to treat the purchase as an orphan.
    return acknowledged != purchase->end() && acknowledged->is_boolean() && acknowledged->get<bool>();
}

}  // namespace DadodeZOZ::InAppPurchasing::Receipts
