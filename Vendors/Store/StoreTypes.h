#pragma once
// The records of the store stand-in (StoreClient.h): products as the store
// reports them, failure reasons numbered as the store package numbers them,
// subscription information, and the listener the store calls.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace Vendors::Store {

enum class ProductType { Consumable = 0, NonConsumable = 1, Subscription = 2 };

enum class InitializationFailureReason { PurchasingUnavailable = 0, NoProductsAvailable = 1, AppNotKnown = 2 };

enum class PurchaseFailureReason {
    PurchasingUnavailable = 0,
    ExistingPurchasePending = 1,
    ProductUnavailable = 2,
    SignatureInvalid = 3,
    UserCancelled = 4,
    PaymentDeclined = 5,
    DuplicateTransaction = 6,
    Unknown = 7,
};

const char* ReasonName(InitializationFailureReason reason);
const char* ReasonName(PurchaseFailureReason reason);

// What the listener answers for a delivered purchase: Complete lets the store
// confirm it at once; Pending keeps the transaction open until
// ConfirmPendingPurchase.
enum class ProcessingResult { Complete, Pending };

struct ProductDefinition {
    std::string id;
    ProductType type = ProductType::Consumable;
};

struct ProductMetadata {
    std::string localizedPriceString;  // "€4.99"
    std::string localizedTitle;
    std::string localizedDescription;
    std::string isoCurrencyCode;  // "EUR"
    double localizedPrice = 0;    // 4.99
};

struct Product {
    std::string id;
    std::string storeSpecificId;
    ProductType type = ProductType::Consumable;
    bool availableToPurchase = false;
    std::optional<ProductMetadata> metadata;  // none for a product the store does not sell
    bool hasReceipt = false;
    std::string receipt;        // JSON: {"Store", "TransactionID", "Payload"}
    std::string transactionId;  // the purchase token
};

struct PurchaseFailureDescription {
    std::string productId;
    PurchaseFailureReason reason = PurchaseFailureReason::Unknown;
    std::string message;
};

// A three-valued answer of the subscription information.
enum class Result { True = 0, False = 1, Unsupported = 2 };

const char* ResultName(Result result);  // "True", "False", "Unsupported"

// A date of the subscription information as the store package hands it over:
// a calendar date and time of day without a zone. The store writes UTC
// readings into it; the reader decides how to place it in time.
using StoreDate = std::chrono::local_time<std::chrono::milliseconds>;
// What the store gives where it has no date: 0001-01-01 00:00:00.
inline constexpr StoreDate NoStoreDate{std::chrono::local_days{std::chrono::year{1} / 1 / 1}};

struct SubscriptionInfo {
    std::string productId;
    Result isSubscribed = Result::Unsupported;
    Result isExpired = Result::Unsupported;
    Result isCancelled = Result::Unsupported;
    Result isFreeTrial = Result::Unsupported;
    Result isAutoRenewing = Result::Unsupported;
    StoreDate purchaseDate = NoStoreDate;
    StoreDate expireDate = NoStoreDate;  // NoStoreDate when the store cannot tell the expiry
    StoreDate cancelDate = NoStoreDate;  // NoStoreDate when not cancelled
    std::chrono::milliseconds freeTrialPeriod{0}, subscriptionPeriod{0}, remainingTime{0};
    std::string skuDetails;  // JSON text of the store's listing
};

// The store's listener. Every call comes on the main thread (see StoreClient.h).
// The forms without a message or description are the package's older ones
// (empty unless a listener takes them): an initialisation failure without a
// message comes to the one-argument form alone; every purchase failure comes
// to the reason-only form first, then to the detailed one.
class StoreListener {
public:
    virtual ~StoreListener() = default;
    virtual void OnInitialized() = 0;
    virtual void OnInitializeFailed(InitializationFailureReason) {}
    virtual void OnInitializeFailed(InitializationFailureReason reason, const std::string& message) = 0;
    virtual ProcessingResult ProcessPurchase(const Product& purchased) = 0;
    virtual void OnPurchaseFailed(const Product&, PurchaseFailureReason) {}
    virtual void OnPurchaseFailed(const Product& product, const PurchaseFailureDescription& description) = 0;
};

// What the store sells (its side of the world, set by tests).
struct Listing {
    std::string id;
    ProductType type = ProductType::Consumable;
    std::string title;
    std::string description;
    double price = 0.99;
    std::string currency = "USD";
    std::string priceText = "$0.99";
    bool available = true;
    std::chrono::milliseconds subscriptionPeriod = std::chrono::hours(24 * 30);
    std::chrono::milliseconds freeTrialPeriod{0};
    // False: the store cannot tell when this subscription expires (as for a
    // purchase it made in an older form): its information answers
    // Unsupported for expired and gives no expiry date.
    bool reportsExpiry = true;
};

// One transaction as the store's own file keeps it.
struct Transaction {
    std::string transactionId;
    std::string orderId;
    std::string productId;
    ProductType type = ProductType::Consumable;
    std::string payload;
    int64_t purchaseTimeMs = 0;
    bool confirmed = false;
    int confirms = 0;          // every confirm the store received for it
    int64_t cancelTimeMs = 0;  // subscriptions: when auto-renewal was cancelled, 0 when not
};

}  // namespace Vendors::Store
