/*
 * Keeps the stored subscription records in step with what the store reports, and tells the game
 * what changed. A sync reads the store's products, rewrites the records, saves them, refreshes an
 * in-memory copy and then sends the events; the periodic check, the return from pause and a
 * successful restore all lead to it. Queries by product id answer from the records and that copy,
 * so they show the state of the last sync. Restore requests wait in one list and are answered
 * together on the main thread.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/Subscription/SubscriptionKeeper.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "Engine/Console/Console.h"
#include "Engine/Core/InvokeLogged.h"
#include "Engine/Net/Network.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/EventBus.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/MainThreadTask.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/TimeDate.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/Receipts.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/Subscription/SubscriptionRecords.h"
#include "Vendors/Store/StoreClient.h"

namespace DadodeZOZ::InAppPurchasing {

namespace {

using Engine::Console;
using Vendors::Store::Product;
using Vendors::Store::ProductType;
using Vendors::Store::Result;
using Vendors::Store::ResultName;
using Vendors::Store::StoreDate;
using Details = Save::StorageSubscriptions::SubscriptionDetails;

constexpr std::int64_t FetchingInterval = 60000;  // ms between two periodic syncs

// "2026-12-27 20:19:07" of the store's UTC reading.
std::string DateText(StoreDate date) {
    // Rounding down rather than towards zero keeps the time of day non-negative before 1970: one
    // second before 1970-01-01 00:00 reads "1969-12-31 23:59:59".
    const auto day = std::chrono::floor<std::chrono::days>(date);
    const std::chrono::year_month_day ymd{day};
    const std::chrono::hh_mm_ss time{std::chrono::floor<std::chrono::seconds>(date - day)};
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", static_cast<int>(ymd.year()),
                       static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), time.hours().count(),
                       time.minutes().count(), time.seconds().count());
}

// The store's answers are not plain booleans; only a definite True is stored as true, and anything
// else becomes false. Dates go through ToUnixTimeMilliseconds, so one before 1900 is stored as 0.
Details RecordOf(const std::string& productId, const SubscriptionInfo& info, const std::string& transactionId) {
    Details record;
    record.SetProductId(productId);
    record.SetTransactionId(transactionId);
    record.SetPurchaseDate(SubscriptionKeeper::ToUnixTimeMilliseconds(info.purchaseDate));
    record.SetExpireDate(SubscriptionKeeper::ToUnixTimeMilliseconds(info.expireDate));
    record.SetCancelDate(SubscriptionKeeper::ToUnixTimeMilliseconds(info.cancelDate));
    record.SetFreeTrialPeriod(info.freeTrialPeriod.count());
    record.SetSubscriptionPeriod(info.subscriptionPeriod.count());
    record.SetSkuDetails(info.skuDetails);
    record.SetIsAutoRenewing(info.isAutoRenewing == Result::True);
    record.SetIsCancelled(info.isCancelled == Result::True);
    return record;
}

void LogEscaped(const char* where, const std::exception* error) {
    Console::Error(Engine::UnhandledExceptionText(where, error));
}

}  // namespace

// _self points to this keeper without owning it. The restore callbacks carry weak copies, which
// expire with the keeper, so a late answer can tell that it is gone.
SubscriptionKeeper::SubscriptionKeeper(Purchases purchases)
    : _purchases(std::move(purchases)), _self(std::make_shared<SubscriptionKeeper*>(this)) {}

SubscriptionKeeper::~SubscriptionKeeper() = default;

// ---- sync ----

SubscriptionInfos SubscriptionKeeper::SyncLocalSubscriptionState() {
    if (!IsInitialized()) return {};
    struct Active {
        Product product;
        SubscriptionInfo info;
    };
    std::vector<Active> found;
    for (const Product& product : StoreProducts()) {
        if (!product.hasReceipt || product.type != ProductType::Subscription) continue;
        if (!Receipts::CheckIfProductIsAvailableForSubscriptionManager(product.receipt)) continue;
        std::optional<SubscriptionInfo> info = SubscriptionInfoOf(product);
        // Only a definite True for isExpired rules a subscription out here; the read-only queries
        // below are stricter and ask for a definite False.
        if (info && info->isSubscribed == Result::True && info->isExpired != Result::True)
            found.push_back({product, std::move(*info)});
    }

    SubscriptionInfos active;
    for (const Active& subscription : found) active.emplace(subscription.product.id, subscription.info);
    Save::StorageSubscriptions::DetailsMap* records = SubscriptionRecords::Stored();
    // Without records there is nothing to compare with, so no event can be derived. The in-memory
    // copy is still refreshed, but GetAvailableSubscriptionInfo keeps answering none because it
    // needs a record as well.
    if (!records) {
        Console::Error("IAPManager: no player record holds the subscriptions; their changes are not announced");
        _availableSubscriptions = active;
        return active;
    }

    // Every record first, saved, then the announcements: a listener never
    // learns of a subscription whose record a kill could still lose.
    std::vector<std::function<void()>> announcements;
    bool written = false;
    for (const Active& subscription : found) {
        const std::string& id = subscription.product.id;
        const std::string transactionId =
            Receipts::ExtractOriginalTransactionId(subscription.product, _purchases.isIPhonePlayer);
        Details fresh = RecordOf(id, subscription.info, transactionId);
        Details stored;
        // The old record is copied into stored, so it can still be compared although the same id
        // is overwritten below.
        const bool existed = records->TryGetValue(id, stored);
        // Only a new transaction id or expiry date counts as a renewal. An expiry moving from
        // 1700000000000 to 1702592000000, 30 days later, is announced; a change of the
        // auto-renewing flag alone is saved without an event.
        const bool changed = existed && (stored.TransactionId().value_or("") != transactionId ||
                                         stored.ExpireDate() != fresh.ExpireDate());
        // Must come before the Set below, which moves fresh away.
        written = written || !existed || !(stored == fresh);
        records->Set(id, std::move(fresh));
        if (!existed)
            announcements.emplace_back(
                [id, info = subscription.info] { Core::EventBus::Dispatch(EventSubscriptionSubscribed(id, info)); });
        else if (changed)
            announcements.emplace_back(
                [id, info = subscription.info] { Core::EventBus::Dispatch(EventSubscriptionRenewal(id, info)); });
    }
    // The ids are gathered first because removing entries while walking the records would disturb
    // the loop. Records of products outside subProductIds are left alone.
    std::vector<std::string> ended;
    for (const auto& [id, record] : *records)
        if (!active.contains(id) && std::ranges::find(_purchases.subProductIds, id) != _purchases.subProductIds.end())
            ended.push_back(id);
    for (const std::string& id : ended) {
        records->Remove(id);
        written = true;
        announcements.emplace_back([id] { Core::EventBus::Dispatch(EventSubscriptionExpired(id)); });
    }
    // One save covers all additions, changes and removals; a sync that finds everything equal
    // writes nothing.
    if (written) SubscriptionRecords::SaveNow();
    // Refreshed before the events go out, so a listener that calls IsSubscribed gets the new
    // state. The announcements hold their own copies of id and info and do not depend on the
    // records any more.
    _availableSubscriptions = active;
    for (const auto& announce : announcements) announce();
    return active;
}

// Meant to be called often; it does work at most once per interval. With now at 1000000 the next
// sync is due at 1060000: a call at 1059999 returns at once, one at 1060000 syncs. The interval
// runs from the time read before the sync, and syncs started elsewhere do not move it.
void SubscriptionKeeper::CheckSubscription() {
    if (!IsInitialized()) return;
    const std::int64_t now = CurrentTimeMilliseconds();
    if (now < _nextFetchingTime) return;
    SyncLocalSubscriptionState();
    _nextFetchingTime = now + FetchingInterval;
    Console::Info(fmt::format("IAPManager: Next fetching time {0}, now is {1}", _nextFetchingTime, now));
    if (_firstCheckingFinished) return;
    // Set before the event, so a listener that comes back into this method cannot raise it a
    // second time.
    _firstCheckingFinished = true;
    Core::EventBus::Dispatch(EventSubscriptionInitialized());
    Console::Info("IAPManager: Subscriptions initialized.");
}

// Acts only on the return from pause and only while no record exists, the case of a subscription
// bought outside the running game. It looks at the store first and syncs only if something active
// is there, without waiting for the periodic interval.
void SubscriptionKeeper::OnPauseChanged(bool paused) {
    if (paused) return;
    const Save::StorageSubscriptions::DetailsMap* records = SubscriptionRecords::Stored();
    if (records && records->Count() > 0) return;
    if (GetLocalAvailableSubscriptionInfos().empty()) return;
    Console::Info("IAPManager: No subscriptions found, force checking subscriptions on application focus.");
    SyncLocalSubscriptionState();
}

// ---- queries ----

SubscriptionInfos SubscriptionKeeper::GetLocalAvailableSubscriptionInfos() const {
    SubscriptionInfos available;
    if (!IsInitialized()) return available;
    for (const Product& product : StoreProducts()) {
        if (!product.hasReceipt || product.type != ProductType::Subscription) continue;
        if (!Receipts::CheckIfProductIsAvailableForSubscriptionManager(product.receipt)) {
            Console::Info("IAPManager: Receipt is invalid for Product " + product.id);
            continue;
        }
        std::optional<SubscriptionInfo> info = SubscriptionInfoOf(product);
        if (info && info->isSubscribed == Result::True && info->isExpired == Result::False)
            available.emplace(product.id, std::move(*info));
    }
    return available;
}

// Takes a game id and needs both a stored record and an entry in the copy, each under the store
// id. Records from an earlier run are therefore not enough: until the first sync has filled the
// copy the answer is none. Values such as remainingTime date from that sync and are not
// recomputed.
std::optional<SubscriptionInfo> SubscriptionKeeper::GetAvailableSubscriptionInfo(const std::string& productId) const {
    if (!IsInitialized()) return std::nullopt;
    const std::string id = MappedProductId(productId);
    const Save::StorageSubscriptions::DetailsMap* records = SubscriptionRecords::Stored();
    if (!records || !records->ContainsKey(id)) return std::nullopt;
    const auto found = _availableSubscriptions.find(id);
    if (found == _availableSubscriptions.end()) return std::nullopt;
    PrintSubscriptionInfo(found->second);
    return found->second;
}

bool SubscriptionKeeper::IsSubscribed(const std::string& productId) const {
    return !productId.empty() && GetAvailableSubscriptionInfo(productId).has_value();
}

// ---- restore ----

namespace {

// The store's restore answer, on its way to the main thread; dropped when
// the keeper is gone by then.
void QueueRestored(std::weak_ptr<SubscriptionKeeper*> keeper, bool success, std::string message,
                   void (*answer)(SubscriptionKeeper&, bool, const std::string&)) {
    // The message is moved into the task because the store's reference need not last until it
    // runs. The keeper is looked up only inside the task, on the main thread.
    Core::SDKUtil::MainThreadTask::Enqueue(
        [keeper = std::move(keeper), success, message = std::move(message), answer] {
            if (const auto alive = keeper.lock()) answer(**alive, success, message);
        },
        true);
}

}  // namespace

// Every refusal answers the callback at once with an empty list; otherwise the answer comes later
// through the main-thread queue. A null callback starts nothing.
void SubscriptionKeeper::RestorePurchases(RestoreCallback restoreCompleted) {
    if (!restoreCompleted) return;
    if (!IsInitialized()) {
        Console::Warning("IAPManager: RestorePurchases failed - not initialized");
        Engine::InvokeLogged([&] { restoreCompleted({}); },
                             [](const std::exception* e) { LogEscaped("a restore callback", e); });
        return;
    }
    if (!_purchases.store || !(_purchases.isIPhonePlayer || _purchases.isAndroid)) {
        Console::Warning("IAPManager: RestorePurchases - platform not supported or extensions null");
        Engine::InvokeLogged([&] { restoreCompleted({}); },
                             [](const std::exception* e) { LogEscaped("a restore callback", e); });
        return;
    }
    // Added before the store is called, so the answer finds it. The list doubles as the sign of a
    // running restore: three callers in a row cause one RestoreTransactions call, and all three
    // receive the same ids.
    _restoreCompleted.push_back(std::move(restoreCompleted));
    if (_restoreCompleted.size() > 1) {
        Console::Info("IAPManager: RestorePurchases joins the restore that is running");
        return;
    }
    // The callback holds a weak handle instead of this, because the store may answer after the
    // keeper has been destroyed.
    _purchases.store->RestoreTransactions(
        [keeper = std::weak_ptr<SubscriptionKeeper*>(_self)](bool success, const std::string& message) {
            QueueRestored(keeper, success, message, &SubscriptionKeeper::AnswerRestore);
        });
}

// A second way in for a restore answer, handled like the callback's. If both arrive, the first
// empties the waiting list and the second finds no one left to answer.
void SubscriptionKeeper::OnTransactionsRestored(bool success, const std::string& message) {
    QueueRestored(_self, success, message, &SubscriptionKeeper::AnswerRestore);
}

void SubscriptionKeeper::AnswerRestore(SubscriptionKeeper& keeper, bool success, const std::string& message) {
    if (success) {
        // Capturing the keeper by reference is sound because the check calls back before it
        // returns, while the queued task still holds the handle.
        keeper.CheckSubscriptionAndNonConsumableState(
            false, [&keeper](const std::vector<std::string>& productIds) { keeper.CompleteRestore(productIds); });
        return;
    }
    keeper.CompleteRestore({});
    Console::Info("IAPManager: OnRestoreClick调用时机触发了--1，失败了 message:" + message);
}

// With nobody waiting this does nothing. Each caller runs through its own InvokeLogged with
// LogEscaped as the error handler.
void SubscriptionKeeper::CompleteRestore(const std::vector<std::string>& productIds) {
    // Taken first: a caller may start the next restore from its callback.
    for (const RestoreCallback& caller : std::exchange(_restoreCompleted, {}))
        Engine::InvokeLogged([&] { caller(productIds); },
                             [](const std::exception* e) { LogEscaped("a restore callback", e); });
}

// Answers exactly once on each path and before returning, which AnswerRestore relies on. An empty
// callback is allowed; the sync then still takes place.
void SubscriptionKeeper::CheckSubscriptionAndNonConsumableState(bool, const RestoreCallback& checkCompleted) {
    const auto answer = [&](const std::vector<std::string>& productIds) {
        if (checkCompleted) checkCompleted(productIds);
    };
    // Offline the sync is skipped, so the records stay as they are and the caller gets an empty
    // list, the same answer as for nothing owned.
    if (Engine::Network::Reachability() == Engine::NetworkReachability::NotReachable) {
        Console::Info("IAPManager: CheckSubscriptionState called but network is not reachable");
        return answer({});
    }
    SyncLocalSubscriptionState();
    // Asks the store anew rather than using the sync's result, because that holds subscriptions
    // only and non-consumables belong in the answer too.
    const std::vector<Product> owned = GetAvailableSubscriptionAndNonConsumableProducts();
    if (owned.empty()) return answer({});
    Console::Warning("IAPManager: CheckSubscriptionAndNonConsumableState - subscription check API not available yet");
    std::vector<std::string> productIds;
    // These are store ids, not the game's; a caller has to compare them as such.
    for (const Product& product : owned) productIds.push_back(product.id);
    answer(productIds);
}

// A non-consumable counts as owned on its receipt alone, since it cannot lapse. A subscription
// must also pass the receipt check and be reported as subscribed and definitely not expired.
std::vector<Product> SubscriptionKeeper::GetAvailableSubscriptionAndNonConsumableProducts() const {
    std::vector<Product> owned;
    if (!IsInitialized()) return owned;
    for (const Product& product : StoreProducts()) {
        if (!product.hasReceipt) continue;
        if (product.type == ProductType::NonConsumable) {
            owned.push_back(product);
            continue;
        }
        if (product.type != ProductType::Subscription ||
            !Receipts::CheckIfProductIsAvailableForSubscriptionManager(product.receipt))
            continue;
        const std::optional<SubscriptionInfo> info = SubscriptionInfoOf(product);
        if (!info || info->isSubscribed != Result::True || info->isExpired != Result::False) continue;
        Console::Info(fmt::format("IAPManager: isSubscribed = {0}, isExpired = {1}, productId = {2}",
                                  ResultName(info->isSubscribed), ResultName(info->isExpired),
                                  product.storeSpecificId));
        owned.push_back(product);
    }
    return owned;
}

// ---- helpers ----

void SubscriptionKeeper::PrintSubscriptionInfo(const SubscriptionInfo& info) {
    const StoreDate nowUtc{std::chrono::milliseconds(CurrentTimeMilliseconds())};
    Console::Info(
        fmt::format("IAPManager: Subscription {} info\n"
                    "    isSubscribed: {}\n"
                    "    isExpired: {}\n"
                    "    isCancelled: {}\n"
                    "    expireDate: {} UTC\n"
                    "    cancelDate: {} UTC\n"
                    "    now: {} UTC\n"
                    "    freeTrialPeriod: {} ms\n"
                    "    remainingTime: {} ms",
                    info.productId, ResultName(info.isSubscribed), ResultName(info.isExpired),
                    ResultName(info.isCancelled), DateText(info.expireDate), DateText(info.cancelDate),
                    DateText(nowUtc), info.freeTrialPeriod.count(), info.remainingTime.count()));
}

// A date before 1900 is treated as not set and gives 0. From there on the count is returned as it
// is: 1970-01-02 00:00 gives 86400000, and dates from 1900 to 1969 give negative numbers.
std::int64_t SubscriptionKeeper::ToUnixTimeMilliseconds(StoreDate date) {
    const std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(date)};
    if (day.year() < std::chrono::year{1900}) return 0;
    // The reading is UTC: its count from 1970-01-01 00:00 is Unix time as it
    // stands, whatever the device's zone.
    return date.time_since_epoch().count();
}

std::int64_t SubscriptionKeeper::CurrentTimeMilliseconds() {
    return Core::SDKUtil::TimeDate::CurrentTimeInMilliseconds();
}

// Each successful lookup also prints the information to the log, so a pass over the products
// writes one block per subscription that it asks about.
std::optional<SubscriptionInfo> SubscriptionKeeper::SubscriptionInfoOf(const Product& product) const {
    if (!_purchases.store) return std::nullopt;
    std::optional<SubscriptionInfo> info = _purchases.store->GetSubscriptionInfo(product.id);
    if (info) PrintSubscriptionInfo(*info);
    return info;
}

std::vector<Product> SubscriptionKeeper::StoreProducts() const {
    return _purchases.store ? _purchases.store->Products() : std::vector<Product>();
}

// Calling an empty std::function throws, hence the test; without a mapping the id is used as it
// is.
std::string SubscriptionKeeper::MappedProductId(const std::string& productId) const {
    return _purchases.mappedProductId ? _purchases.mappedProductId(productId) : productId;
}

// Without a readiness function the keeper counts as not initialised, so syncs and queries give
// empty answers.
bool SubscriptionKeeper::IsInitialized() const { return _purchases.isInitialized && _purchases.isInitialized(); }

}  // namespace DadodeZOZ::InAppPurchasing
