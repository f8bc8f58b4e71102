// PurchaseRecovery: recovery of purchases that outlived their flow: orphans
// the store delivers while no flow waits for them, and the game logic's
// VerifyUnfulfilledPayment of what the journal still holds.
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/PurchaseRecovery.h"

#include <algorithm>

#include "Engine/Console/Console.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/EventBus.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/Receipts.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/StoreSession.h"

namespace DadodeZOZ::InAppPurchasing {

namespace {

using Engine::Console;
using Vendors::Store::ProductType;

}  // namespace

// The cases are tried in order and the first that fits ends the call; only a purchase that passes
// them all gets a new payment. product.id is the store's id and the key of the journal, while
// productId is the game's id.
void PurchaseRecovery::PrepareOrphanPendingPurchase(const StoreProduct& product, const std::string& productId) {
    // An entry without a receipt could never be completed, as VerifyUnfulfilledPayment skips
    // those.
    if (product.receipt.empty()) {
        Console::Warning("IAPManager: orphan purchase has no receipt productId = " + productId);
        return;
    }
    const auto entry = unfulfilledPayments.Find(product.id);
    // Granted and confirmed long ago (a restore delivers it again): it stays
    // owned, and there is nothing to prepare, announce or confirm.
    if ((product.type == ProductType::NonConsumable ||
         _session.GetProductTypeByProductId(productId) == EProductType::NONCONSUMABLE) &&
        (!entry || UnfulfilledPayments::KeptForRevenue(*entry)) && Receipts::IsAcknowledged(product.receipt)) {
        Console::Info("IAPManager: owned non-consumable delivered again productId = " + productId + "; it stays owned");
        return;
    }
    // Either source is enough to call it a subscription: the type the store gives or the one the
    // session knows. It needs no payment here, so a leftover entry is dropped and the subscription
    // state is synced instead.
    if (product.type == ProductType::Subscription ||
        _session.GetProductTypeByProductId(productId) == EProductType::SUBSCRIPTION) {
        (void)unfulfilledPayments.Clear(product.id, "skip orphan subscription verify productId = " + productId);
        _session.SyncLocalSubscriptionState();
        return;
    }
    // The product already has an open entry, so no payment is prepared. RecordOrphan offers the
    // purchase to that entry, and if the journal refuses it the purchase waits.
    if (entry && !UnfulfilledPayments::KeptForRevenue(*entry)) {
        RecordOrphan(product, productId, true);
        return;
    }
    // The callback holds copies of product and productId, because the answer can come after the
    // caller's references are gone. Open is handled like Prepared: in both cases the purchase is
    // recorded and the game logic is told. After any other result it is recorded silently.
    _purchases.PreparePayment(
        product, productId,
        [this, product, productId](Prepare result, const std::string&) {
            _purchases.Later([this, product, productId, result] {
                if (result == Prepare::Prepared || result == Prepare::Open) {
                    RecordOrphan(product, productId, true);
                    return;
                }
                // Kept without a payment id: a later recovery prepares it again.
                RecordOrphan(product, productId, false);
                Console::Warning("IAPManager: prepare orphan purchase failed, kept pending productId = " + productId);
            });
        },
        "", PrepareFor::Orphan);
}

void PurchaseRecovery::RecordOrphan(const StoreProduct& product, const std::string& productId, bool announce) {
    // Only Refused is told apart here; after any other result the announcement still goes ahead if
    // an entry can be found.
    const JournalCommit commit =
        unfulfilledPayments.StorePurchaseDelivered(product.id, productId, product.transactionId, product.receipt);
    if (commit == JournalCommit::Refused) {
        // One purchase waits per store id, so a later delivery for the same product replaces the
        // earlier one. The map lives in memory only and does not survive a restart.
        _waitingOrphans[product.id] = {product, productId};
        return;
    }
    if (!announce) return;
    // The entry is looked up again so that the event carries what the journal holds after the
    // delivery, not what it held before.
    if (auto entry = unfulfilledPayments.Find(product.id)) Core::EventBus::Dispatch(UnfulfilledPaymentPending(entry));
}

void PurchaseRecovery::ResumeWaitingOrphan(const std::string& storeProductId) {
    const auto waiting = _waitingOrphans.find(storeProductId);
    if (waiting == _waitingOrphans.end()) return;
    // An open entry still blocks the product, so the orphan stays in the map for the next call. An
    // entry kept only for its revenue does not block it.
    if (const auto entry = unfulfilledPayments.Find(storeProductId);
        entry && !UnfulfilledPayments::KeptForRevenue(*entry))
        return;
    // Taken out of the map before the step is queued, so a second call cannot start the same
    // orphan twice. If the journal refuses it again, RecordOrphan puts it back.
    WaitingOrphan orphan = std::move(waiting->second);
    _waitingOrphans.erase(waiting);
    Console::Info("IAPManager: the waiting store purchase of mappedProductId = " + storeProductId + " is taken now");
    _purchases.Later([this, orphan] { PrepareOrphanPendingPurchase(orphan.purchase, orphan.productId); });
}

// Call this only after the store has made its deliveries. Before that, WasDelivered has nothing to
// report and fulfilled entries the store still holds would be dropped.
void PurchaseRecovery::SettleFulfilledEntries() {
    // The ids are gathered first and cleared afterwards, because clearing inside the loop would
    // change the entries it walks over.
    std::vector<std::string> gone;
    for (const auto& [storeId, entry] : unfulfilledPayments.Entries())
        if (entry->Status == PaymentStatus::FULFILLED && !entry->Receipt.empty() &&
            !_session.WasDelivered(entry->TransactionId))
            gone.push_back(storeId);
    for (const auto& storeId : gone) {
        (void)unfulfilledPayments.Clear(storeId, "fulfilled, and the store holds its transaction no more");
        // The result of the clear can be ignored: ResumeWaitingOrphan looks the entry up itself
        // and leaves the orphan waiting while an open one remains.
        ResumeWaitingOrphan(storeId);
    }
}

// Recovers one entry per call, so several open entries need several calls. The refusals call cb
// directly, before a flow exists; after StartFlow the callback belongs to the flow and is answered
// when the flow ends.
void PurchaseRecovery::VerifyUnfulfilledPayment(PurchaseResult cb, const std::string& productId) {
    const auto products = _session.GetAllProductInfo();
    // An entry kept only for the revenue the record has not taken is no purchase to recover.
    const auto& entries = unfulfilledPayments.Entries();
    // all_of is true for an empty range, so an empty journal counts as nothing open too.
    const bool nothingOpen = std::all_of(entries.begin(), entries.end(), [](const auto& slot) {
        return UnfulfilledPayments::KeptForRevenue(*slot.second);
    });
    // The reasons tell the refusals apart: SignatureInvalid when there is no product list or
    // nothing open, DuplicateTransaction when a flow is running, Unknown when no entry with a
    // receipt matches.
    if (!products || products->empty() || nothingOpen) {
        if (cb) cb(false, productId, std::nullopt, FailureReason::SignatureInvalid);
        return;
    }
    if (_purchases.IsPurchaseInProgress()) {
        if (cb) cb(false, productId, std::nullopt, FailureReason::DuplicateTransaction);
        return;
    }
    std::shared_ptr<UnfulfilledPayment> entry;
    // The match is on the game's product id, not on the map key, and an empty productId matches
    // every product. With "" and two entries, the first without a receipt, the second is chosen.
    for (const auto& [storeId, candidate] : unfulfilledPayments.Entries())
        if (!candidate->Receipt.empty() && (productId.empty() || candidate->ProductId == productId)) {
            entry = candidate;
            break;
        }
    if (!entry) {
        if (cb) cb(false, productId, std::nullopt, FailureReason::Unknown);
        return;
    }
    const Flow flow = _purchases.StartFlow(cb, "");
    // From here a redelivery of this transaction belongs to the flow and starts nothing of its
    // own.
    _purchases.CompletesTransaction(entry->TransactionId);
    const std::string gameId = entry->ProductId;
    // The flow number travels with the answer, so an answer that comes after this flow ended
    // cannot end a newer one.
    const auto afterVerify = [this, gameId, flow](bool ok) {
        _purchases.Later([this, gameId, ok, flow] {
            ok ? _purchases.DoConfirmPendingPurchaseByID(gameId, flow)
               : _purchases.DoConfirmPurchaseFailedByID(gameId, flow);
        });
    };
    switch (entry->Status) {
        case PaymentStatus::FULFILLED:
        case PaymentStatus::VERIFIED:
            // Fulfilled (or only verified) before a stop: no new verify.
            Console::Info("尝试重新发货Product : " + gameId);
            _purchases.DoConfirmPendingPurchaseByID(gameId, flow);
            return;
        default: break;
    }
    // An orphan whose prepare failed was recorded without a payment id and arrives here. The
    // status is checked first, so a verified entry never gets a new payment.
    if (entry->PaymentId.empty()) {
        Console::Info("尝试重新准备并验证Product : " + gameId);
        ReprepareAndVerifyUnfulfilledPayment(entry, flow);
        return;
    }
    Console::Info("尝试重新验证Product : " + gameId);
    // Three retries after the first attempt make up to four verify attempts.
    _purchases.VerifyPayment(gameId, entry->TransactionId, entry->Receipt, afterVerify, 3);
}

// Gets a new payment for an entry that keeps its store purchase, then verifies it. Every early
// exit goes through EndFlow, since the caller has already started the flow and it would otherwise
// stay in progress and block later purchases.
void PurchaseRecovery::ReprepareAndVerifyUnfulfilledPayment(const std::shared_ptr<UnfulfilledPayment>& entry,
                                                            Flow flow) {
    if (!entry) {
        _purchases.EndFlow(flow, false, "", std::nullopt, FailureReason::Unknown);
        return;
    }
    const std::string gameId = entry->ProductId;
    const auto product = _session.GetProduct(gameId);
    if (!product || entry->TransactionId.empty() || entry->Receipt.empty()) {
        _purchases.EndFlow(flow, false, gameId, product, FailureReason::Unknown);
        return;
    }
    // Copied now because the verify runs after the prepare has answered, when the entry may have
    // changed.
    const std::string transactionId = entry->TransactionId;
    const std::string receipt = entry->Receipt;
    _purchases.PreparePayment(
        *product, gameId,
        [this, gameId, product, transactionId, receipt, flow](Prepare result, const std::string&) {
            _purchases.Later([this, gameId, product, transactionId, receipt, result, flow] {
                // Stricter than the orphan path: Open ends the flow here as well, because the
                // verify needs the payment just prepared. The entry is marked pending so that a
                // later call can try again.
                if (result != Prepare::Prepared) {
                    (void)unfulfilledPayments.MarkPending(product->id);
                    _purchases.EndFlow(flow, false, gameId, product, FailureReason::ProductUnavailable);
                    return;
                }
                _purchases.VerifyPayment(
                    gameId, transactionId, receipt,
                    [this, gameId, flow](bool ok) {
                        _purchases.Later([this, gameId, ok, flow] {
                            ok ? _purchases.DoConfirmPendingPurchaseByID(gameId, flow)
                               : _purchases.DoConfirmPurchaseFailedByID(gameId, flow);
                        });
                    },
                    3);
            });
        },
        entry->UserData, PrepareFor::RePrepare);
}

}  // namespace DadodeZOZ::InAppPurchasing
