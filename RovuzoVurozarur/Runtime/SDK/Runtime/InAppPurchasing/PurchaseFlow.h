#pragma once
// PurchaseFlow: the purchase service's flow: prepare at the backend -> store
// purchase -> ProcessPurchase -> verify (up to four attempts) -> fulfil ->
// store confirm, and what a verified purchase records and reports. Each step
// writes the journal (UnfulfilledPayments) and commits it before the outside
// step that depends on it, so a kill at any moment leaves a record from which
// recovery resumes:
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
// Deliveries no flow waits for go to the recovery (PurchaseRecovery), which
// runs its own flows through these steps.
//
// IAPImpl owns one. Main thread only; every step after a verify or fulfil
// answer runs at a later drain of the main-thread queue.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/IAP.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/PurchaseStep.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/UnfulfilledPayments.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/Passport/Payment.h"
#include "Vendors/Store/StoreClient.h"

namespace DadodeZOZ::InAppPurchasing {

class IAPImpl;
class PurchaseRecovery;
class StoreSession;

class PurchaseFlow {
public:
    // How a prepare ended, for the step that waits for it.
    enum class Prepare { Prepared, Failed, Busy, Open };
    // What a prepare is for: a purchase (refused, with no entry, when it
    // answers during a flow), an orphan the store delivered, or a new
    // payment for an entry that keeps its store purchase.
    enum class PrepareFor { Purchase, Orphan, RePrepare };
    using PrepareDone = std::function<void(Prepare result, const std::string& paymentId)>;
    using StepDone = std::function<void(bool ok)>;
    using Flow = std::uint64_t;  // a flow's number; 0: none

    // `service` is the owner whose lifetime every answer and later step
    // checks; the others are its parts, which outlive no step of the flow.
    PurchaseFlow(IAPImpl& service, StoreSession& session, UnfulfilledPayments& journal, PurchaseRecovery& recovery)
        : _service(service), _session(session), unfulfilledPayments(journal), _recovery(recovery) {}
    PurchaseFlow(const PurchaseFlow&) = delete;
    PurchaseFlow& operator=(const PurchaseFlow&) = delete;

    // Test hook: called at each PurchaseStep, exactly when its state is
    // durable (see PurchaseStep.h). Null by default.
    static void SetStepObserver(std::function<void(PurchaseStep)> observer);

    void PurchaseProduct(const std::string& productId, PurchaseResult cb, const std::string& userData);
    // --- the store's purchase callbacks
    Vendors::Store::ProcessingResult ProcessPurchase(const StoreProduct& purchase);
    void OnPurchaseFailed(const StoreProduct& product, const Vendors::Store::PurchaseFailureDescription& description);
    void OnPurchaseFailed(const StoreProduct& product, FailureReason reason);

    bool IsPurchaseInProgress() const { return isPurchaseInProgress; }

    // --- the steps, for the recovery's flows
    void PreparePayment(const StoreProduct& product, const std::string& productId, PrepareDone cb,
                        const std::string& userData, PrepareFor purpose);
    void VerifyPayment(const std::string& productId, const std::string& transactionID, const std::string& receipt,
                       StepDone cb, int leftRetryCount);
    void DoConfirmPendingPurchaseByID(const std::string& productId, Flow flow);
    void DoConfirmPurchaseFailedByID(const std::string& productId, Flow flow);
    // A flow starts: its number, with `callback` = cb.
    Flow StartFlow(PurchaseResult cb, const std::string& purchasingId);
    // The running flow completes this store transaction.
    void CompletesTransaction(const std::string& transactionId) { _flowTransaction = transactionId; }
    // Flow `flow` is over: calls `callback` (if set) once and clears the
    // state. Nothing for a flow that is over already.
    void EndFlow(Flow flow, bool success, const std::string& productId, const std::optional<StoreProduct>& product,
                 std::optional<FailureReason> reason = std::nullopt);
    // After each step that follows a backend answer: always a later drain.
    void Later(std::function<void()> step);

    // Revenue waiting in the journal goes to the record once it can take it.
    void HandRevenueToRecord();
    // A refusal of the record holds the hand-over back until this is called
    // (the next announcement tick).
    void RetryRevenueHandOver() { _revenueWaitsForTick = false; }

private:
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
    // Confirms a fulfilled transaction to the store, then drops its entry.
    void ConfirmFulfilled(const StoreProduct& product, const std::string& transactionId);
    // The player record's revenue counters: whether they can be written now
    // (the storage fully initialised, with a common section), and the revenue
    // added to them with the record written (not committed), so it goes in
    // the commit of the journal change that gives it; undone when it throws.
    static bool RecordCanTakeRevenue();
    static void AddToRecord(const Revenue& revenue);
    static void Step(PurchaseStep step);

    IAPImpl& _service;
    StoreSession& _session;
    UnfulfilledPayments& unfulfilledPayments;
    PurchaseRecovery& _recovery;

    bool isPurchaseInProgress = false;
    std::string purchasingProductId;
    PurchaseResult callback;
    FailureReason failureReason = FailureReason::Unknown;
    Flow _flow = 0;  // the running flow's number
    Flow _flowsStarted = 0;
    std::string _flowTransaction;       // the store transaction the running flow completes
    bool _revenueWaitsForTick = false;  // the record refused revenue: tried again at the next tick
};

}  // namespace DadodeZOZ::InAppPurchasing
