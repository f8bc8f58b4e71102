#pragma once
// Stand-in of the store purchasing package: initialisation with the product
// definitions and a listener, the product collection, purchase with a
// payload, confirmation of pending purchases, restore, the last failure's
// description and store error code, and subscription information.
//
// What a device shows, and so does this:
//   - Initialize answers OnInitialized on the main thread after
//     DefaultInitDelay, or OnInitializeFailed: scripted "Initialize"
//     Fail(reason, message) with an InitializationFailureReason, or
//     NoProductsAvailable when none of the defined products is on sale (the
//     catalogue, SetCatalog; without one, every defined product is on sale at
//     the Listing defaults); a failure without a message comes to the
//     listener's one-argument form. Right after OnInitialized every transaction
//     still unconfirmed is delivered to ProcessPurchase again, one by one in
//     purchase order: after every initialisation, in every launch, until it
//     is confirmed.
//   - A purchase (DefaultPurchaseDelay, scripted "Purchase") charges the
//     player: the transaction is written to the store's file first, then
//     delivered to ProcessPurchase on the main thread. A kill between the two
//     loses nothing: the next initialisation delivers it. Scripted
//     Fail(reason, message) with a PurchaseFailureReason (UserCancelled,
//     PaymentDeclined, …) answers OnPurchaseFailed instead; NoAnswer leaves
//     the purchase dialog open for ever. Refused at once (next frame): before
//     initialisation (PurchasingUnavailable), an unknown or unavailable
//     product (ProductUnavailable), while another purchase dialog is open
//     (ExistingPurchasePending), a product with an unconfirmed transaction, an
//     owned non-consumable or a running subscription (DuplicateTransaction).
//     Each failure is kept as the last failure's description and store error
//     code, then reported to the listener's reason-only form and its detailed
//     form, in that order.
//   - ProcessPurchase answering Complete confirms at once; Pending keeps the
//     transaction open until ConfirmPendingPurchase. Each confirm is counted
//     in the file, a repeated one too, so a test sees every double confirm.
//     A confirmed consumable is consumed (no receipt any more); non-consumables
//     and subscriptions keep their receipt.
//   - Receipts are JSON: {"Store": <store name>, "TransactionID": <token>,
//     "Payload": <JSON text {"json": <purchase JSON text>, "signature": …}>},
//     the purchase JSON holding orderId, packageName, productId, purchaseTime,
//     purchaseState, purchaseToken, developerPayload (the payload given to
//     InitiatePurchase) and acknowledged. The store name is the options'.
//   - Subscriptions run on the store's own clock (SetClock): a subscription
//     renews at the end of each period (a new expiry, the same transaction)
//     until it is cancelled (CancelSubscription), then expires at the end of
//     the period it was cancelled in. Its information gives the dates as
//     UTC readings without a zone (StoreDate); a listing that does not
//     report the expiry answers Unsupported for expired, with no expiry date.
//   - RestoreTransactions delivers the owned non-consumables and
//     subscriptions to ProcessPurchase again, then answers (true, "") —
//     scripted "Restore" Fail: (false, message) — on the main thread.
//
// The file (the store's memory across restarts) is JSON, replaced atomically
// (written aside, flushed, renamed) at each change. A file that cannot be read
// is set aside as "<file>.unreadable" and the store starts empty.
//
// Every public call is recorded.
//
// Threading: calls come from the main thread; listener calls arrive there
// (scriptable to the SDK's worker thread). Reads are safe from any thread.
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Vendors/Common/CallLog.h"
#include "Vendors/Common/Dispatcher.h"
#include "Vendors/Common/Script.h"
#include "Vendors/Store/StoreTypes.h"

namespace Vendors::Store {

struct StoreOptions {
    // The store's file; empty: "vendors/store/transactions.json" under the
    // application's persistent data path, taken at Initialize.
    std::filesystem::path file;
    // The store's name as its receipts carry it ("Store"), the platform
    // store's by default.
    std::string storeName = "GooglePlay";
};

class StoreClient {
public:
    static constexpr std::chrono::milliseconds DefaultInitDelay{300};
    static constexpr std::chrono::milliseconds DefaultPurchaseDelay{1200};
    static constexpr std::chrono::milliseconds DefaultRestoreDelay{700};

    explicit StoreClient(StoreOptions options = {});
    // The process's store (leaked on purpose: Engine/Core/ProcessState.h).
    static StoreClient& Shared();

    // The listener must outlive the store's answers.
    void Initialize(StoreListener* listener, std::vector<ProductDefinition> products);
    bool IsInitialized() const;

    // --- the controller
    std::vector<Product> Products() const;
    std::optional<Product> WithId(const std::string& productId) const;
    void InitiatePurchase(const std::string& productId, const std::string& payload);
    void ConfirmPendingPurchase(const Product& product);

    // --- the extensions
    void RestoreTransactions(std::function<void(bool success, const std::string& error)> callback);
    std::optional<PurchaseFailureDescription> LastPurchaseFailureDescription() const;
    int LastStoreSpecificPurchaseErrorCode() const;
    // None for a product that is not a subscription or has no receipt.
    std::optional<SubscriptionInfo> GetSubscriptionInfo(const std::string& productId) const;

    // --- the world around it, for tests
    Script& Scripted() { return _script; }
    const CallLog& Log() const { return _log; }
    void SetCatalog(std::vector<Listing> listings);
    void SetClock(std::function<std::chrono::system_clock::time_point()> clock);
    void CancelSubscription(const std::string& productId);
    // The transactions of the store's file as it is now.
    std::vector<Transaction> Transactions() const;
    std::filesystem::path File() const;
    void ResetForTests(StoreOptions options = {});

private:
    void Refuse(const std::string& productId, PurchaseFailureReason reason, std::string message);
    void Charge(const std::string& productId, const std::string& payload, Delivery delivery);
    void DeliverPurchase(const Transaction& transaction);
    void Fail(const std::string& productId, PurchaseFailureDescription description, Delivery delivery);
    Product ProductOf(const std::string& productId) const;        // under _mutex
    std::string ReceiptOf(const Transaction& transaction) const;  // under _mutex
    void Load();                                                  // under _mutex
    void Save();                                                  // under _mutex
    std::chrono::system_clock::time_point Now() const;            // under _mutex

    CallLog _log;
    Script _script;
    mutable std::mutex _mutex;
    StoreOptions _options;
    std::filesystem::path _file;
    StoreListener* _listener = nullptr;
    bool _initialized = false;
    bool _purchasing = false;  // a purchase dialog is open
    std::vector<ProductDefinition> _definitions;
    std::optional<std::vector<Listing>> _catalog;  // none: every defined product at the Listing defaults
    std::vector<Transaction> _transactions;
    std::optional<PurchaseFailureDescription> _lastFailure;
    int _lastErrorCode = 0;
    std::function<std::chrono::system_clock::time_point()> _clock;
    int _issued = 0;
    Dispatcher _dispatcher{"store"};  // last: it goes first
};

}  // namespace Vendors::Store
