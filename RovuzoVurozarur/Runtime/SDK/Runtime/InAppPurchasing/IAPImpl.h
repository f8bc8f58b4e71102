#pragma once
// IAPImpl: the purchase service behind IAP, and the store's listener.
//
// Store set-up (IAPImplStore.cpp): Init keeps the catalogue, loads the
// purchase journal and starts the store's initialisation; a failure is
// announced (EventIAPInitializeFailed) and retried every 5 s while the
// internet is reachable. Once the store is ready (EventIAPInitialized) two
// 60 s timers of scaled time run: the announcement of the first pending
// journal entry and the subscription check.
//
// Purchase flow (IAPImplFlow.cpp): prepare at the backend -> store purchase
// -> ProcessPurchase -> verify (up to four attempts) -> fulfil -> store
// confirm. Each step writes the journal (UnfulfilledPayments) and commits it
// before the outside step that depends on it, so a kill at any moment leaves
// a record from which recovery resumes:
//   - the PREPARED entry is committed before the store purchase starts, the
//     BEFORE_VERIFIED entry before verify is sent, the VERIFIED entry before
//     fulfil is sent; a commit that fails stops the flow there;
//   - the revenue of a verified purchase goes into the player record in the
//     same commit as its VERIFIED mark; when the record cannot take it then
//     (the storage not fully initialised, no common section) it waits in the
//     entry, committed with the mark, and goes to the record in one commit
//     with its removal from the entry as soon as the record can take it. A
//     VERIFIED entry is never verified again, so it is counted once; a
//     dollar price below zero adds no cents;
//   - a fulfilled entry stays, marked FULFILLED, until the store confirmed
//     the transaction; a redelivered FULFILLED transaction is confirmed
//     without a new fulfil, and a FULFILLED entry whose transaction the
//     store no longer delivers is dropped;
//   - a store transaction is confirmed only once the backend fulfilled it. A
//     verify refused for good (a used, expired or refunded token) drops the
//     entry but never closes the transaction: the backend is asked
//     (CheckVerify) about the payment the store purchase carries as its
//     payload, and a payment of this transaction that is verified is
//     journalled VERIFIED, fulfilled and confirmed, one that is fulfilled is
//     confirmed (the journal that held it was lost: cleared data, a
//     reinstall, a journal set aside); neither adds revenue, as the record
//     that counted it went with that journal. Any other answer leaves the
//     transaction open, taken as an orphan again at the next start;
//   - a verified purchase is fulfilled and confirmed whether or not its
//     product is on sale now.
// One flow runs at a time (isPurchaseInProgress); each flow has its own
// number, and an answer, fulfil or confirm that comes after its flow ended
// ends no other flow. A delivery of the transaction a flow is completing (a
// restore, a store that delivers again) starts nothing: one verify per
// transaction at a time. A purchase of a product whose earlier purchase is
// still open in the journal is refused with ExistingPurchasePending; a
// purchase whose prepare answers while another flow runs is refused with
// DuplicateTransaction and leaves no entry. User data that is not valid UTF-8
// is refused before the prepare; a store receipt that is not valid UTF-8 is
// taken with its invalid bytes replaced (U+FFFD), and that text is what is
// journalled and verified. When the store refuses a purchase as a duplicate
// of an open transaction the journal does not own, that transaction is
// confirmed only if its entry is FULFILLED; otherwise it is taken in like an
// orphan and recovered.
//
// Recovery (IAPImplRecovery.cpp): purchases the store delivers while no flow
// waits for them (orphans, redeliveries) become pending journal entries; the
// game logic completes them with VerifyUnfulfilledPayment. An orphan of a
// product whose entry holds another transaction waits until that entry is
// finished. An owned non-consumable the store delivers again with no entry,
// its receipt saying the store confirmed it already (a restore), stays
// owned and nothing else: no prepare, no announcement, no confirm.
//
// Logging: product ids, payment ids, statuses and reasons; never a receipt,
// a transaction id, user data or the journal's content.
//
// Threading: main thread only. The store calls its listener there, backend
// answers arrive there, and every step after a verify or fulfil answer runs
// at a later drain of the main-thread queue.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Engine/Tasks/Task.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/IAP.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/PurchaseStep.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/Subscription/SubscriptionGroup.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/Subscription/SubscriptionKeeper.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/UnfulfilledPayments.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/Passport/Payment.h"
#include "Vendors/Store/StoreClient.h"

namespace DadodeZOZ::InAppPurchasing {

enum class EProductType { UNKNOWN = -1, CONSUMABLE = 0, NONCONSUMABLE = 1, SUBSCRIPTION = 2 };

class IAPImpl : public IAP, public Vendors::Store::StoreListener, public std::enable_shared_from_this<IAPImpl> {
public:
    // The store the service talks to; the process's store by default.
    explicit IAPImpl(Vendors::Store::StoreClient& store = Vendors::Store::StoreClient::Shared());
    ~IAPImpl() override;
    IAPImpl(const IAPImpl&) = delete;
    IAPImpl& operator=(const IAPImpl&) = delete;

    // Test hook: called at each PurchaseStep, exactly when its state is
    // durable (see PurchaseStep.h). Null by default.
    static void SetStepObserver(std::function<void(PurchaseStep)> observer);
    // The engine reports the iPhone player.
    static bool IsIOSPlatform();

    // --- the store's listener
    void OnInitialized() override;
    void OnInitializeFailed(Vendors::Store::InitializationFailureReason reason) override;
    void OnInitializeFailed(Vendors::Store::InitializationFailureReason reason, const std::string& message) override;
    Vendors::Store::ProcessingResult ProcessPurchase(const StoreProduct& purchase) override;
    void OnPurchaseFailed(const StoreProduct& product,
                          const Vendors::Store::PurchaseFailureDescription& description) override;
    // Logs the failure with the store's error code; the detailed form above
    // handles it.
    void OnPurchaseFailed(const StoreProduct& product, FailureReason reason) override;

    // --- IAP
    void Init(const std::vector<std::string>& consumableProductIds,
              const std::vector<std::string>& nonconsumableProductIds, const std::vector<std::string>& subProductIds,
              const std::map<std::string, std::string>& productIdMapping,
              const std::vector<std::string>& subscriptionGroupProductIds) override;
    void PurchaseProduct(const std::string& productId, PurchaseResult cb, const std::string& attribution,
                         const std::string& userData) override;
    std::optional<StoreProduct> GetProduct(const std::string& productId) override;
    std::optional<std::vector<StoreProduct>> GetAllProductInfo() override;
    bool IsProductAlreadyOwned(const std::string& productId) override;
    void SetUnfulfilledPaymentId(const std::string& productId, const std::string& paymentId) override;
    void VerifyUnfulfilledPayment(PurchaseResult cb, const std::string& productId) override;
    bool IsInitialized() override;
    bool HasOwnedProduct(const std::string& productId) override;
    void RestorePurchases(RestoreCompleted restoreCompleted) override;
    std::string GetUserData(const std::string& productId) override;
    std::optional<Vendors::Store::SubscriptionInfo> GetAvailableSubscriptionInfo(const std::string& productId) override;
    bool IsSubscribed(const std::string& productId) override;
    void OpenStoreSubscriptionSettings() override {}

    // --- read by tests and the kill proofs
    const UnfulfilledPayments& Journal() const { return unfulfilledPayments; }
    bool IsPurchaseInProgress() const { return isPurchaseInProgress; }
    std::string GetMappedProductId(const std::string& productId) const;
    EProductType GetProductTypeByProductId(const std::string& productId) const;
    std::optional<std::map<std::string, EProductType>> GetOwnedProducts();

private:
    // How a prepare ended, for the step that waits for it.
    enum class Prepare { Prepared, Failed, Busy, Open };
    // What a prepare is for: a purchase (refused, with no entry, when it
    // answers during a flow), an orphan the store delivered, or a new
    // payment for an entry that keeps its store purchase.
    enum class PrepareFor { Purchase, Orphan, RePrepare };
    using PrepareDone = std::function<void(Prepare result, const std::string& paymentId)>;
    using StepDone = std::function<void(bool ok)>;
    using Flow = std::uint64_t;  // a flow's number; 0: none

    // store set-up
    void InitStorePurchase();
    void LogAvailableProduct(size_t index, const StoreProduct& product);
    void RetryInitialize();
    Engine::Task<> RetryLater(std::weak_ptr<IAPImpl> self);
    void OnFrame();
    void SettleFulfilledEntries();

    // flow
    void PreparePayment(const StoreProduct& product, const std::string& productId, PrepareDone cb,
                        const std::string& userData, PrepareFor purpose);
    void VerifyPayment(const std::string& productId, const std::string& transactionID, const std::string& receipt,
                       StepDone cb, int leftRetryCount);
    void OnVerified(const std::string& productId, const std::string& mapped, const std::string& transactionId,
                    const std::string& receipt, const API::VerifyPaymentResponse& response, const StepDone& cb);
    // After a verify refused for good: asks the backend about the payment
    // the store purchase carries; ok when it is journalled for fulfil or
    // confirm.
    void CheckVerify(const std::string& productId, const std::string& mapped, const std::string& transactionId,
                     const std::string& receipt, const StepDone& cb);
    void ReportVerified(const std::string& productId, const std::string& paymentId, const std::string& receipt,
                        const API::Payment* payment, API::OrderStatus status);
    void FulfillPayment(const std::string& mappedProductId, StepDone cb);
    void DoConfirmPendingPurchaseByID(const std::string& productId, Flow flow);
    void DoConfirmPurchaseFailedByID(const std::string& productId, Flow flow);
    // Confirms a fulfilled transaction to the store, then drops its entry.
    void ConfirmFulfilled(const StoreProduct& product, const std::string& transactionId);
    // A flow starts: its number, with `callback` = cb.
    Flow StartFlow(PurchaseResult cb, const std::string& purchasingId);
    // Flow `flow` is over: calls `callback` (if set) once and clears the
    // state. Nothing for a flow that is over already.
    void EndFlow(Flow flow, bool success, const std::string& productId, const std::optional<StoreProduct>& product,
                 std::optional<FailureReason> reason = std::nullopt);
    // The player record's revenue counters: whether they can be written now
    // (the storage fully initialised, with a common section), and the revenue
    // added to them with the record written (not committed), so it goes in
    // the commit of the journal change that gives it; undone when it throws.
    static bool RecordCanTakeRevenue();
    static void AddToRecord(const Revenue& revenue);
    // Revenue waiting in the journal goes to the record once it can take it.
    void HandRevenueToRecord();
    void SetProductInfo(const std::string& storeProductId, EProductType type, bool hasReceipt);
    // After each step that follows a backend answer: always a later drain.
    void Later(std::function<void()> step);
    static void Step(PurchaseStep step);

    // recovery
    void PrepareOrphanPendingPurchase(const StoreProduct& product, const std::string& productId);
    // The store purchase goes into the product's entry, pending; announced
    // when `announce`. An entry that holds another transaction keeps it and
    // the purchase waits.
    void RecordOrphan(const StoreProduct& product, const std::string& productId, bool announce);
    void ReprepareAndVerifyUnfulfilledPayment(const std::shared_ptr<UnfulfilledPayment>& entry, Flow flow);
    // Orphans that wait for the open entry of their product to finish.
    void ResumeWaitingOrphan(const std::string& storeProductId);

    // subscriptions, kept by the subscription keeper
    void SyncLocalSubscriptionState();
    void CheckSubscription();
    void OnPauseChanged(bool paused);

    Vendors::Store::StoreClient& _store;
    Vendors::Store::StoreClient* m_Controller = nullptr;  // set by OnInitialized

    bool isPurchaseInProgress = false;
    std::string purchasingProductId;
    PurchaseResult callback;
    FailureReason failureReason = FailureReason::Unknown;
    Flow _flow = 0;  // the running flow's number
    Flow _flowsStarted = 0;
    std::string _flowTransaction;  // the store transaction the running flow completes

    UnfulfilledPayments unfulfilledPayments;
    std::vector<std::string> consumableProductIds;
    std::vector<std::string> subProductIds;
    std::vector<std::string> nonconsumableProductIds;
    std::map<std::string, std::string> productIdMapping;
    std::vector<std::string> subscriptionGroupProductIds;
    std::map<std::string, bool> consumableProductInfo;
    std::map<std::string, bool> nonconsumableProductInfo;
    std::map<std::string, bool> subscriptionProductInfo;
    bool isInitializing = false;
    std::unique_ptr<SubscriptionGroup> m_SubscriptionGroup;  // made by OnInitialized
    std::unique_ptr<SubscriptionKeeper> _subscriptions;      // made by OnInitialized

    // Transactions delivered since the store became ready (ids stay in
    // memory only), so a FULFILLED entry the store no longer holds is known.
    std::set<std::string> _deliveredTransactions;
    struct WaitingOrphan {
        StoreProduct purchase;
        std::string productId;  // the game's
    };
    std::map<std::string, WaitingOrphan> _waitingOrphans;  // by store id
    bool _frameListening = false;
    bool _pauseListening = false;
    // The module system's generation when the frame listener went in: a
    // service dropped by a reset must not unregister from a driver that is gone.
    std::uint64_t _listenerGeneration = 0;
    float _announceElapsed = 0;
    float _subscriptionElapsed = 0;
    bool _revenueWaitsForTick = false;  // the record refused revenue: tried again at the next tick
};

}  // namespace DadodeZOZ::InAppPurchasing
