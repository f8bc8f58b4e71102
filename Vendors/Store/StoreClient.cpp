/*
 * Imitates a purchasing store inside the process: a purchase becomes a transaction in a list saved
 * as JSON, then goes to the listener until it is confirmed. Initialize comes first, since it picks
 * the file, loads the list and opens the store once its answer runs. Calls decide under one mutex,
 * take their outcome from the script and leave the answer to the dispatcher. That mutex is not
 * recursive, so the listener and the restore callback run only after it is released and may call
 * the store again.
 */
#include "Vendors/Store/StoreClient.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <random>
#include <system_error>

#include "Engine/App/Application.h"
#include "Engine/Console/Console.h"
#include "Engine/Core/File.h"

namespace Vendors::Store {
namespace {

using Clock = std::chrono::system_clock;
using nlohmann::json;

// Anything below a millisecond is cut off, so a time that goes through the file and back through
// FromMs comes out in whole milliseconds.
int64_t ToMs(Clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}
Clock::time_point FromMs(int64_t ms) { return Clock::time_point(std::chrono::milliseconds(ms)); }
// The UTC reading of a point in time, as the subscription information writes it.
StoreDate UtcReading(Clock::time_point time) { return StoreDate(std::chrono::milliseconds(ToMs(time))); }

// The store-specific error code that goes with a failure reason.
int StoreErrorCode(PurchaseFailureReason reason) {
    // The default takes the reasons without a code of their own, such as PaymentDeclined and
    // ExistingPurchasePending, and also a scripted number that matches no enumerator.
    switch (reason) {
        case PurchaseFailureReason::UserCancelled: return 1;
        case PurchaseFailureReason::PurchasingUnavailable: return 3;
        case PurchaseFailureReason::ProductUnavailable: return 4;
        case PurchaseFailureReason::SignatureInvalid: return 5;
        case PurchaseFailureReason::DuplicateTransaction: return 7;
        default: return 6;
    }
}

// These keys are the file format, and FromJson demands each of them: a renamed or added key makes
// Load reject files written before the change. The type is stored as its number, so reordering
// ProductType would change what saved transactions mean.
json ToJson(const Transaction& t) {
    return json{{"transactionId", t.transactionId}, {"orderId", t.orderId},   {"productId", t.productId},
                {"type", static_cast<int>(t.type)}, {"payload", t.payload},   {"purchaseTime", t.purchaseTimeMs},
                {"confirmed", t.confirmed},         {"confirms", t.confirms}, {"cancelTime", t.cancelTimeMs}};
}

// A missing key or a value of the wrong JSON type throws, and Load catches it. The type number is
// cast without a range check.
Transaction FromJson(const json& j) {
    Transaction t;
    t.transactionId = j.at("transactionId").get<std::string>();
    t.orderId = j.at("orderId").get<std::string>();
    t.productId = j.at("productId").get<std::string>();
    t.type = static_cast<ProductType>(j.at("type").get<int>());
    t.payload = j.at("payload").get<std::string>();
    t.purchaseTimeMs = j.at("purchaseTime").get<int64_t>();
    t.confirmed = j.at("confirmed").get<bool>();
    t.confirms = j.at("confirms").get<int>();
    t.cancelTimeMs = j.at("cancelTime").get<int64_t>();
    return t;
}

// Reports failure by throwing, both from the directory creation and from the write, so that Save
// can handle the two in one place.
void WriteDurably(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    if (const std::error_code error =
            Engine::File::WriteFileAtomically(file, bytes, Engine::File::Durability::PowerLoss))
        throw std::system_error(error, "cannot write " + file.string());
}

}  // namespace

StoreClient::StoreClient(StoreOptions options) : _options(std::move(options)) {}

StoreClient& StoreClient::Shared() {
    // The language runs this initialisation once even when threads race for the first call, and
    // the reference stays valid while other statics are being destroyed at exit.
    static StoreClient& store = *new StoreClient();  // leaked on purpose: ProcessState.h
    return store;
}

void StoreClient::Initialize(StoreListener* listener, std::vector<ProductDefinition> products) {
    CallLog::Arguments arguments;
    // Logged as "id:number", and before the definitions are moved into the member below.
    for (const auto& product : products)
        arguments.emplace_back("product", fmt::format("{}:{}", product.id, static_cast<int>(product.type)));
    _log.Record("Initialize", std::move(arguments));
    {
        // _initialized keeps its earlier value here; only the delivered answer changes it.
        std::lock_guard lock(_mutex);
        _listener = listener;
        _definitions = std::move(products);
        _file = _options.file.empty() ? std::filesystem::path(Engine::Application::PersistentDataPath()) / "vendors" /
                                            "store" / "transactions.json"
                                      : _options.file;
        // Reads _file, so it must follow the choice of the path. It replaces the list in memory
        // with what the file holds.
        Load();
    }
    const Resolved outcome = _script.Take("Initialize", DefaultInitDelay, Delivery::MainThread);
    // With a silent outcome nothing is queued: the listener hears nothing and _initialized stays
    // as it was.
    if (outcome.silent) return;
    _dispatcher.Deliver(outcome.delay, outcome.delivery, [this, failure = outcome.failure] {
        StoreListener* listener = nullptr;
        std::optional<Error> refused = failure;
        std::vector<Transaction> open;
        {
            // The listener and the open transactions are copied out under the lock, and the calls
            // to the listener follow after it. Calling it in here would deadlock as soon as it
            // asked for Products or started a purchase.
            std::lock_guard lock(_mutex);
            listener = _listener;
            // Checked when the answer runs, so a catalogue set between Initialize and its answer
            // still counts.
            const bool anyOnSale = std::any_of(_definitions.begin(), _definitions.end(), [&](const auto& definition) {
                return ProductOf(definition.id).availableToPurchase;
            });
            // A scripted failure takes precedence over this one. An empty list of definitions is
            // no failure: the store then opens with no products.
            if (!refused && !_definitions.empty() && !anyOnSale)
                refused = Error{static_cast<int>(InitializationFailureReason::NoProductsAvailable),
                                "No product returned from the store"};
            // A refused repeat of Initialize also closes a store that was open before.
            _initialized = !refused;
            if (_initialized)
                std::copy_if(_transactions.begin(), _transactions.end(), std::back_inserter(open),
                             [](const Transaction& t) { return !t.confirmed; });
        }
        // Without a listener the store still opens, but the open transactions are not delivered
        // and stay unconfirmed.
        if (!listener) return;
        if (refused) {
            // Both sources of a refusal, the script and the check above, carry the reason as the
            // enumerator's number.
            const auto reason = static_cast<InitializationFailureReason>(refused->code);
            if (refused->message.empty())
                listener->OnInitializeFailed(reason);
            else
                listener->OnInitializeFailed(reason, refused->message);
            return;
        }
        listener->OnInitialized();
        // Works on the copy because a listener answering Complete changes _transactions during the
        // loop. Each answer is dealt with before the next transaction is delivered.
        for (const auto& transaction : open) DeliverPurchase(transaction);  // right after, in order
    });
}

bool StoreClient::IsInitialized() const {
    std::lock_guard lock(_mutex);
    return _initialized;
}

// Empty until initialisation has succeeded; afterwards in the order of the definitions, with
// current receipts since each product is built anew.
std::vector<Product> StoreClient::Products() const {
    std::lock_guard lock(_mutex);
    std::vector<Product> products;
    if (!_initialized) return products;
    for (const auto& definition : _definitions) products.push_back(ProductOf(definition.id));
    return products;
}

std::optional<Product> StoreClient::WithId(const std::string& productId) const {
    std::lock_guard lock(_mutex);
    if (!_initialized) return std::nullopt;
    // The check is needed because ProductOf never refuses: it builds a product for whatever id it
    // is given.
    const bool defined = std::any_of(_definitions.begin(), _definitions.end(),
                                     [&](const auto& definition) { return definition.id == productId; });
    if (!defined) return std::nullopt;
    return ProductOf(productId);
}

// Decides under the lock whether the purchase may start, then schedules its result. A started
// purchase holds _purchasing until Charge or the scripted failure releases it.
void StoreClient::InitiatePurchase(const std::string& productId, const std::string& payload) {
    _log.Record("InitiatePurchase", {{"productId", productId}, {"payload", payload}});
    std::optional<std::pair<PurchaseFailureReason, std::string>> refusal;
    {
        // The checks and the setting of _purchasing share one lock, so two calls at once cannot
        // both start a purchase.
        std::lock_guard lock(_mutex);
        const bool defined = std::any_of(_definitions.begin(), _definitions.end(),
                                         [&](const auto& definition) { return definition.id == productId; });
        const Product product = ProductOf(productId);
        // An unconfirmed transaction blocks another purchase for consumables too, until it is
        // confirmed.
        const auto open = std::find_if(_transactions.begin(), _transactions.end(),
                                       [&](const Transaction& t) { return t.productId == productId && !t.confirmed; });
        bool owned = false;
        if (product.hasReceipt && product.type == ProductType::NonConsumable) owned = true;
        if (product.hasReceipt && product.type == ProductType::Subscription) {
            // Charge appends, so the search from the back finds the newest transaction. A
            // cancelTimeMs of 0 means not cancelled; once it is set, the subscription no longer
            // counts as owned here.
            const auto info = std::find_if(_transactions.rbegin(), _transactions.rend(),
                                           [&](const Transaction& t) { return t.productId == productId; });
            owned = info != _transactions.rend() && info->cancelTimeMs == 0;
        }
        // The first match decides the reason. An unknown product asked for during another purchase
        // gives ProductUnavailable, not ExistingPurchasePending.
        if (!_initialized)
            refusal = {{PurchaseFailureReason::PurchasingUnavailable, "The store is not initialized"}};
        else if (!defined || !product.availableToPurchase)
            refusal = {{PurchaseFailureReason::ProductUnavailable, "The product is not available for purchase"}};
        else if (_purchasing)
            refusal = {{PurchaseFailureReason::ExistingPurchasePending, "Another purchase is in progress"}};
        else if (open != _transactions.end() || owned)
            refusal = {{PurchaseFailureReason::DuplicateTransaction, "The item is already owned"}};
        else
            _purchasing = true;
    }
    // Returns before the script is asked for an outcome, and leaves _purchasing alone, as it may
    // belong to a purchase still in progress.
    if (refusal) return Refuse(productId, refusal->first, refusal->second);
    const Resolved outcome = _script.Take("Purchase", DefaultPurchaseDelay, Delivery::MainThread);
    // _purchasing stays set, so later purchases are refused with ExistingPurchasePending until
    // ResetForTests.
    if (outcome.silent) return;
    if (outcome.failure) {
        // Takes two hops: the delay runs out on the SDK thread, then Fail passes the answer to the
        // thread the script chose.
        _dispatcher.Deliver(outcome.delay, Delivery::SdkThread, [this, productId, outcome] {
            {
                std::lock_guard lock(_mutex);
                // Released before the listener is told, so it can start a new purchase from within
                // OnPurchaseFailed.
                _purchasing = false;
            }
            Fail(productId,
                 {productId, static_cast<PurchaseFailureReason>(outcome.failure->code), outcome.failure->message},
                 outcome.delivery);
        });
        return;
    }
    // Nothing is recorded until the delay is over, so a process killed during it leaves no
    // transaction behind.
    _dispatcher.Deliver(outcome.delay, Delivery::SdkThread, [this, productId, payload, delivery = outcome.delivery] {
        Charge(productId, payload, delivery);
    });
}

// Shares Fail with the scripted failures, so a refusal also sets the last description and error
// code, but the script cannot move it off the main thread.
void StoreClient::Refuse(const std::string& productId, PurchaseFailureReason reason, std::string message) {
    Fail(productId, {productId, reason, std::move(message)}, Delivery::MainThread);
}

// Turns an accepted purchase into a saved transaction. Appending, saving and releasing _purchasing
// happen under one lock, so no other call sees the purchase as neither in progress nor open.
void StoreClient::Charge(const std::string& productId, const std::string& payload, Delivery delivery) {
    Transaction transaction;
    {
        std::lock_guard lock(_mutex);
        std::mt19937_64 random{std::random_device{}()};
        std::string token;
        for (int i = 0; i < 24; ++i) token += static_cast<char>('a' + random() % 26);
        // The counter keeps ids apart within the process. It starts again at 0 in each launch, so
        // across launches the 24 random letters do that; the first id ends in ".1".
        transaction.transactionId = fmt::format("{}.{}", token, ++_issued);
        // Parts are padded with zeros to a fixed width: 42, 7, 1234 and 89 give
        // "ORD.0042-0007-1234-00089".
        transaction.orderId = fmt::format("ORD.{:04}-{:04}-{:04}-{:05}", random() % 10000, random() % 10000,
                                          random() % 10000, random() % 100000);
        transaction.productId = productId;
        // The type is fixed at purchase, so definitions passed to a later Initialize do not change
        // it.
        transaction.type = ProductOf(productId).type;
        transaction.payload = payload;
        transaction.purchaseTimeMs = ToMs(Now());
        _transactions.push_back(transaction);
        Save();  // the charge is kept before anyone hears of it
        _purchasing = false;
    }
    _dispatcher.Deliver(std::chrono::milliseconds(0), delivery, [this, transaction] { DeliverPurchase(transaction); });
}

// The JSON is nested as text: a reader parses the receipt, then "Payload", then "json" inside it.
// "acknowledged" follows the transaction's current state, so the receipt text changes once it is
// confirmed.
std::string StoreClient::ReceiptOf(const Transaction& t) const {
    const json purchase{{"orderId", t.orderId},
                        {"packageName", Engine::Application::Identifier()},
                        {"productId", t.productId},
                        {"purchaseTime", t.purchaseTimeMs},
                        {"purchaseState", 0},
                        {"purchaseToken", t.transactionId},
                        {"developerPayload", t.payload},
                        {"acknowledged", t.confirmed}};
    const json payload{{"json", purchase.dump()}, {"signature", fmt::format("sig-{}", t.orderId)}};
    return json{{"Store", _options.storeName}, {"TransactionID", t.transactionId}, {"Payload", payload.dump()}}.dump();
}

// Runs on the calling thread: the caller has chosen the delivery.
void StoreClient::DeliverPurchase(const Transaction& transaction) {
    StoreListener* listener = nullptr;
    Product product;
    {
        std::lock_guard lock(_mutex);
        listener = _listener;
        // ProductOf fills in the newest receipt, or none for a consumed product. The lines below
        // replace it with this transaction's own, so that the confirmation finds exactly this one.
        product = ProductOf(transaction.productId);
        product.hasReceipt = true;
        product.transactionId = transaction.transactionId;
        product.receipt = ReceiptOf(transaction);
    }
    // Called without the lock, because the listener may call the store and ConfirmPendingPurchase
    // locks the mutex itself. Any answer but Complete leaves the transaction as it is.
    if (listener && listener->ProcessPurchase(product) == ProcessingResult::Complete) ConfirmPendingPurchase(product);
}

void StoreClient::Fail(const std::string& productId, PurchaseFailureDescription description, Delivery delivery) {
    _dispatcher.Deliver(std::chrono::milliseconds(0), delivery, [this, productId, description] {
        StoreListener* listener = nullptr;
        Product product;
        {
            std::lock_guard lock(_mutex);
            // Set before the listener is called, so it can read the description and the code from
            // within OnPurchaseFailed. They are kept even when there is no listener.
            _lastFailure = description;
            _lastErrorCode = StoreErrorCode(description.reason);
            listener = _listener;
            product = ProductOf(productId);
        }
        if (!listener) return;
        listener->OnPurchaseFailed(product, description.reason);
        listener->OnPurchaseFailed(product, description);
    });
}

// Looks for the transaction id first, and this also finds a confirmed transaction: a second
// confirm raises confirms from 1 to 2.
void StoreClient::ConfirmPendingPurchase(const Product& product) {
    _log.Record("ConfirmPendingPurchase", {{"productId", product.id}, {"transactionId", product.transactionId}});
    std::lock_guard lock(_mutex);
    auto found = std::find_if(_transactions.begin(), _transactions.end(),
                              [&](const Transaction& t) { return t.transactionId == product.transactionId; });
    // Serves a product whose transaction id is not in the list, such as one fetched before the
    // purchase. It takes unconfirmed transactions only, so it cannot count a confirm twice.
    if (found == _transactions.end())
        found = std::find_if(_transactions.begin(), _transactions.end(),
                             [&](const Transaction& t) { return t.productId == product.id && !t.confirmed; });
    // With no match nothing is changed or saved, though the call is already in the log.
    if (found == _transactions.end()) return;
    found->confirmed = true;
    ++found->confirms;
    Save();
}

void StoreClient::RestoreTransactions(std::function<void(bool, const std::string&)> callback) {
    _log.Record("RestoreTransactions");
    const Resolved outcome = _script.Take("Restore", DefaultRestoreDelay, Delivery::MainThread);
    if (outcome.silent) return;
    _dispatcher.Deliver(
        outcome.delay, outcome.delivery, [this, failure = outcome.failure, callback = std::move(callback)] {
            if (failure) {
                // Calling an empty std::function throws, hence the test here and at the end.
                if (callback) callback(false, failure->message);
                return;
            }
            std::vector<Transaction> owned;
            {
                std::lock_guard lock(_mutex);
                // Walks from newest to oldest and inserts at the front, which keeps the newest
                // transaction per product in purchase order. From A1, B1, A2 it takes A2, puts B1
                // before it and skips A1, giving B1, A2.
                for (auto t = _transactions.rbegin(); t != _transactions.rend(); ++t) {
                    const bool newest = std::none_of(owned.begin(), owned.end(),
                                                     [&](const Transaction& o) { return o.productId == t->productId; });
                    if (t->type != ProductType::Consumable && newest) owned.insert(owned.begin(), *t);
                }
            }
            // Runs before the callback, so success is reported after the listener has seen them
            // all. Answering Complete for a transaction that was already confirmed raises its
            // confirms count again.
            for (const auto& transaction : owned) DeliverPurchase(transaction);
            if (callback) callback(true, "");
        });
}

std::optional<PurchaseFailureDescription> StoreClient::LastPurchaseFailureDescription() const {
    std::lock_guard lock(_mutex);
    // Empty until the first failure; a later successful purchase does not clear it.
    return _lastFailure;
}

int StoreClient::LastStoreSpecificPurchaseErrorCode() const {
    std::lock_guard lock(_mutex);
    return _lastErrorCode;
}

std::optional<SubscriptionInfo> StoreClient::GetSubscriptionInfo(const std::string& productId) const {
    std::lock_guard lock(_mutex);
    // Goes by the type stored in the transaction, not by the definitions, and picks the newest
    // match.
    const auto transaction = std::find_if(_transactions.rbegin(), _transactions.rend(), [&](const Transaction& t) {
        return t.productId == productId && t.type == ProductType::Subscription;
    });
    if (transaction == _transactions.rend()) return std::nullopt;
    Listing listing;
    listing.id = productId;
    if (_catalog)
        for (const auto& candidate : *_catalog)
            if (candidate.id == productId) listing = candidate;
    // Read once, so that the fields below all describe the same moment.
    const auto now = Now();
    const auto purchased = FromMs(transaction->purchaseTimeMs);
    // At least one millisecond, because the renewal count below divides by it.
    const auto period = std::max(listing.subscriptionPeriod, std::chrono::milliseconds(1));
    const auto firstEnd = purchased + listing.freeTrialPeriod + period;
    // Renewals happen at each period's end until the period that holds the cancel.
    const auto lastRenewalBase = transaction->cancelTimeMs ? FromMs(transaction->cancelTimeMs) : now;
    auto end = firstEnd;
    // Counts the renewals up to the base. With purchase on day 0, a trial of 7 days and a period
    // of 30, firstEnd is day 37; on day 100, 63 / 30 gives 2, plus 1 makes 3 periods, so the end
    // is day 127. A base exactly on day 37 already renews, to day 67, and a cancel before day 37
    // leaves the end there.
    if (lastRenewalBase >= firstEnd) end += ((lastRenewalBase - firstEnd) / period + 1) * period;

    SubscriptionInfo info;
    info.productId = productId;
    info.purchaseDate = UtcReading(purchased);
    info.expireDate = listing.reportsExpiry ? UtcReading(end) : NoStoreDate;
    info.cancelDate = transaction->cancelTimeMs ? UtcReading(FromMs(transaction->cancelTimeMs)) : NoStoreDate;
    // Without a cancel the end always lies after now, so only a cancelled subscription can expire.
    // Until then it still reads as subscribed.
    const bool expired = now >= end;
    info.isSubscribed = expired ? Result::False : Result::True;
    info.isExpired = !listing.reportsExpiry ? Result::Unsupported : expired ? Result::True : Result::False;
    info.isCancelled = transaction->cancelTimeMs ? Result::True : Result::False;
    info.isAutoRenewing = transaction->cancelTimeMs ? Result::False : Result::True;
    info.isFreeTrial = now < purchased + listing.freeTrialPeriod ? Result::True : Result::False;
    info.freeTrialPeriod = listing.freeTrialPeriod;
    info.subscriptionPeriod = period;
    // Zero after the end rather than a negative time.
    info.remainingTime =
        expired ? std::chrono::milliseconds(0) : std::chrono::duration_cast<std::chrono::milliseconds>(end - now);
    info.skuDetails = json{{"productId", productId},
                           {"type", "subs"},
                           {"title", listing.title},
                           {"description", listing.description},
                           {"price", listing.priceText},
                           {"price_currency_code", listing.currency},
                           {"subscriptionPeriodMs", period.count()},
                           {"freeTrialPeriodMs", listing.freeTrialPeriod.count()}}
                          .dump();
    return info;
}

// From here on a product needs a listing: an empty catalogue lists nothing, unlike having no
// catalogue, where each id gets a default listing.
void StoreClient::SetCatalog(std::vector<Listing> listings) {
    std::lock_guard lock(_mutex);
    _catalog = std::move(listings);
}

// An empty function brings back the system clock. The clock is called with _mutex held, so it must
// not call the store's locking methods.
void StoreClient::SetClock(std::function<Clock::time_point()> clock) {
    std::lock_guard lock(_mutex);
    _clock = std::move(clock);
}

void StoreClient::CancelSubscription(const std::string& productId) {
    std::lock_guard lock(_mutex);
    for (auto t = _transactions.rbegin(); t != _transactions.rend(); ++t)
        if (t->productId == productId && t->type == ProductType::Subscription) {
            // A repeated cancel keeps the first time, since moving it could add a period to the
            // end that GetSubscriptionInfo works out.
            if (!t->cancelTimeMs) t->cancelTimeMs = ToMs(Now());
            Save();
            return;
        }
}

std::vector<Transaction> StoreClient::Transactions() const {
    std::lock_guard lock(_mutex);
    // Returns a copy, which later purchases and confirms do not touch.
    return _transactions;
}

std::filesystem::path StoreClient::File() const {
    std::lock_guard lock(_mutex);
    return _file;
}

// Clears memory only: the file stays on disk, and an Initialize with the same path loads its
// transactions again. _issued runs on, so the numbers in transaction ids do not restart.
void StoreClient::ResetForTests(StoreOptions options) {
    // Queued answers go first, so that they do not act on the state of the next test.
    _dispatcher.Drop();
    _script.Clear();
    _log.Clear();
    std::lock_guard lock(_mutex);
    _options = std::move(options);
    _file.clear();
    _listener = nullptr;
    _initialized = _purchasing = false;
    _definitions.clear();
    _catalog.reset();
    _transactions.clear();
    _lastFailure.reset();
    _lastErrorCode = 0;
    _clock = nullptr;
}

// Builds the product afresh from the definitions, the catalogue and the transactions, so there is
// no cached copy to keep in step.
Product StoreClient::ProductOf(const std::string& productId) const {
    Product product;
    product.id = product.storeSpecificId = productId;
    for (const auto& definition : _definitions)
        if (definition.id == productId) product.type = definition.type;
    std::optional<Listing> listing;
    if (!_catalog) {
        listing = Listing{};
        listing->id = listing->title = productId;
    } else {
        for (const auto& candidate : *_catalog)
            if (candidate.id == productId) listing = candidate;
    }
    // With a catalogue that lacks this id, the availability and the metadata keep the defaults of
    // Product.
    if (listing) {
        product.availableToPurchase = listing->available;
        product.metadata = ProductMetadata{listing->priceText, listing->title, listing->description, listing->currency,
                                           listing->price};
    }
    // The receipt is the newest transaction that still holds the product.
    for (auto t = _transactions.rbegin(); t != _transactions.rend(); ++t) {
        // A confirmed consumable is spent and gives no receipt. With one confirmed and one open
        // purchase the receipt is the open one's; once that is confirmed there is none.
        if (t->productId != productId || (t->confirmed && t->type == ProductType::Consumable)) continue;
        product.hasReceipt = true;
        product.transactionId = t->transactionId;
        product.receipt = ReceiptOf(*t);
        break;
    }
    return product;
}

void StoreClient::Load() {
    _transactions.clear();
    std::error_code missing;
    // The overload with an error code does not throw: a path that cannot be checked counts as no
    // file, and the store starts empty.
    if (!std::filesystem::exists(_file, missing)) return;
    const std::string bytes = Engine::File::ReadFile(_file).value_or("");
    try {
        const json document = json::parse(bytes);
        for (const auto& entry : document.at("transactions")) _transactions.push_back(FromJson(entry));
    } catch (const std::exception& e) {
        // All or nothing: if the third of five entries is bad, the two already read are dropped as
        // well.
        _transactions.clear();
        std::error_code ignored;
        // Moved away because the next Save would otherwise replace it. A failed rename is ignored,
        // and loading carries on with an empty list.
        std::filesystem::rename(_file, _file.string() + ".unreadable", ignored);
        Engine::Console::Error(fmt::format("store: cannot read {} ({}); it is set aside as {}.unreadable",
                                           _file.string(), e.what(), _file.filename().string()));
    }
}

// Writes the whole list on each change. The caller holds _mutex, so saves cannot overlap or land
// out of order.
void StoreClient::Save() {
    json document{{"version", 1}, {"transactions", json::array()}};
    for (const auto& transaction : _transactions) document["transactions"].push_back(ToJson(transaction));
    try {
        WriteDurably(_file, document.dump(1));
    } catch (const std::exception& e) {
        // A failed save goes to the console and not to the caller. The list in memory stays, and
        // the next Save writes it in full.
        Engine::Console::Error(fmt::format("store: cannot save {}: {}", _file.string(), e.what()));
    }
}

Clock::time_point StoreClient::Now() const { return _clock ? _clock() : Clock::now(); }

}  // namespace Vendors::Store
