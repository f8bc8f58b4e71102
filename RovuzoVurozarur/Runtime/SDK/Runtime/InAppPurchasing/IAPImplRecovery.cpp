// IAPImpl: recovery of purchases that outlived their flow: orphans the store
// delivers while no flow waits for them, and the game logic's
// VerifyUnfulfilledPayment of what the journal still holds.
#include <algorithm>

#include "Engine/Console/Console.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/EventBus.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/IAPImpl.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/Receipts.h"

namespace DadodeZOZ::InAppPurchasing {

namespace {

using Engine::Console;
using Vendors::Store::ProductType;

}  // namespace

// Sorts a delivery that no flow waits for, and the order of the tests matters: owned
// non-consumables and subscriptions must leave before the backend is asked to prepare a payment.
// The journal is searched by the store's id (product.id), while the catalogue's type lookup takes
// the game's id (productId).
void IAPImpl::PrepareOrphanPendingPurchase(const StoreProduct& product, const std::string& productId) {
    if (product.receipt.empty()) {
        Console::Warning("IAPManager: orphan purchase has no receipt productId = " + productId);
        return;
    }
    // An open entry rules out the shortcut below even when the receipt is acknowledged, because
    // that purchase still has steps to finish.
    const auto entry = unfulfilledPayments.Find(product.id);
    // Granted and confirmed long ago (a restore delivers it again): it stays
    // owned, and there is nothing to prepare, announce or confirm.
    if ((product.type == ProductType::NonConsumable ||
         GetProductTypeByProductId(productId) == EProductType::NONCONSUMABLE) &&
        (!entry || UnfulfilledPayments::KeptForRevenue(*entry)) && Receipts::IsAcknowledged(product.receipt)) {
        Console::Info("IAPManager: owned non-consumable delivered again productId = " + productId + "; it stays owned");
        return;
    }
    // Either the store's type or the game's catalogue is enough to make it a subscription. Its
    // journal entry is dropped and the local subscription state synchronised instead, so it never
    // reaches PreparePayment from here.
    if (product.type == ProductType::Subscription ||
        GetProductTypeByProductId(productId) == EProductType::SUBSCRIPTION) {
        (void)unfulfilledPayments.Clear(product.id, "skip orphan subscription verify productId = " + productId);
        SyncLocalSubscriptionState();
        return;
    }
    // The open entry takes the delivered transaction and receipt without a second prepare. An
    // entry kept only for revenue does not count as open, so such a delivery goes on to
    // PreparePayment as a new purchase.
    if (entry && !UnfulfilledPayments::KeptForRevenue(*entry)) {
        RecordOrphan(product, productId, true);
        return;
    }
    PreparePayment(
        product, productId,
        [this, product, productId](Prepare result, const std::string&) {
            Later([this, product, productId, result] {
                // Open is accepted like Prepared, and both announce the entry. With any other
                // result the receipt is still recorded, but no pending event is sent from here.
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

void IAPImpl::RecordOrphan(const StoreProduct& product, const std::string& productId, bool announce) {
    const JournalCommit commit =
        unfulfilledPayments.StorePurchaseDelivered(product.id, productId, product.transactionId, product.receipt);
    // The refused delivery is parked in memory under its store id, where ResumeWaitingOrphan looks
    // for it; a later refusal for the same id replaces the parked one. Nothing is announced, since
    // the journal did not take it.
    if (commit == JournalCommit::Refused) {
        _waitingOrphans[product.id] = {product, productId};
        return;
    }
    if (!announce) return;
    // Looked up again after the commit, so the event carries the entry as the journal now holds
    // it.
    if (auto entry = unfulfilledPayments.Find(product.id)) Core::EventBus::Dispatch(UnfulfilledPaymentPending(entry));
}

void IAPImpl::ResumeWaitingOrphan(const std::string& storeProductId) {
    const auto waiting = _waitingOrphans.find(storeProductId);
    if (waiting == _waitingOrphans.end()) return;
    // While an open entry still occupies this store id, the orphan stays parked for a later call.
    if (const auto entry = unfulfilledPayments.Find(storeProductId);
        entry && !UnfulfilledPayments::KeptForRevenue(*entry))
        return;
    // Taken out of the map before the work is queued, so a second call before the next drain can
    // not queue the same orphan twice. If the journal refuses it again, RecordOrphan parks it
    // anew.
    WaitingOrphan orphan = std::move(waiting->second);
    _waitingOrphans.erase(waiting);
    Console::Info("IAPManager: the waiting store purchase of mappedProductId = " + storeProductId + " is taken now");
    Later([this, orphan] { PrepareOrphanPendingPurchase(orphan.purchase, orphan.productId); });
}

void IAPImpl::SettleFulfilledEntries() {
    // The ids are collected first, because clearing an entry while walking the journal could
    // invalidate the iteration.
    std::vector<std::string> gone;
    // All three conditions must hold: a FULFILLED entry with a receipt whose transaction is not
    // among the delivered ones is cleared, while a VERIFIED entry stays even if its transaction
    // was not delivered.
    for (const auto& [storeId, entry] : unfulfilledPayments.Entries())
        if (entry->Status == PaymentStatus::FULFILLED && !entry->Receipt.empty() &&
            !_deliveredTransactions.contains(entry->TransactionId))
            gone.push_back(storeId);
    for (const auto& storeId : gone) {
        (void)unfulfilledPayments.Clear(storeId, "fulfilled, and the store holds its transaction no more");
        // Clearing frees the store id, so a purchase parked behind the old entry can now be taken.
        ResumeWaitingOrphan(storeId);
    }
}

// Refusals before a flow starts answer the callback directly, and the reason tells them apart:
// SignatureInvalid for no products or nothing open, DuplicateTransaction for a purchase in
// progress, Unknown for no matching receipt. After StartFlow the flow carries the callback, so
// each later path has to finish that flow.
void IAPImpl::VerifyUnfulfilledPayment(PurchaseResult cb, const std::string& productId) {
    const auto products = GetAllProductInfo();
    // An entry kept only for the revenue the record has not taken is no purchase to recover.
    const auto& entries = unfulfilledPayments.Entries();
    // all_of is true for an empty range, so an empty journal also counts as nothing open.
    const bool nothingOpen = std::all_of(entries.begin(), entries.end(), [](const auto& slot) {
        return UnfulfilledPayments::KeptForRevenue(*slot.second);
    });
    if (!products || products->empty() || nothingOpen) {
        if (cb) cb(false, productId, std::nullopt, FailureReason::SignatureInvalid);
        return;
    }
    if (isPurchaseInProgress) {
        if (cb) cb(false, productId, std::nullopt, FailureReason::DuplicateTransaction);
        return;
    }
    std::shared_ptr<UnfulfilledPayment> entry;
    // The first match in the journal's order wins, and entries without a receipt are passed over:
    // with an empty productId, a first entry lacking a receipt and a second having one, the second
    // is chosen.
    for (const auto& [storeId, candidate] : unfulfilledPayments.Entries())
        if (!candidate->Receipt.empty() && (productId.empty() || candidate->ProductId == productId)) {
            entry = candidate;
            break;
        }
    if (!entry) {
        if (cb) cb(false, productId, std::nullopt, FailureReason::Unknown);
        return;
    }
    const Flow flow = StartFlow(cb, "");
    _flowTransaction = entry->TransactionId;
    const std::string gameId = entry->ProductId;
    // Confirming or failing waits for a later drain instead of running inside the verify answer.
    // The flow is captured along with the game id, so the outcome is applied to the flow started
    // here.
    const auto afterVerify = [this, gameId, flow](bool ok) {
        Later([this, gameId, ok, flow] {
            ok ? DoConfirmPendingPurchaseByID(gameId, flow) : DoConfirmPurchaseFailedByID(gameId, flow);
        });
    };
    // The status decides how much is repeated. FULFILLED and VERIFIED go straight to the confirm
    // step; for the rest an empty PaymentId means prepare and then verify, and a present one means
    // verify alone.
    switch (entry->Status) {
        case PaymentStatus::FULFILLED:
        case PaymentStatus::VERIFIED:
            // Fulfilled (or only verified) before a stop: no new verify.
            Console::Info("尝试重新发货Product : " + gameId);
            DoConfirmPendingPurchaseByID(gameId, flow);
            return;
        default: break;
    }
    if (entry->PaymentId.empty()) {
        Console::Info("尝试重新准备并验证Product : " + gameId);
        ReprepareAndVerifyUnfulfilledPayment(entry, flow);
        return;
    }
    Console::Info("尝试重新验证Product : " + gameId);
    VerifyPayment(gameId, entry->TransactionId, entry->Receipt, afterVerify, 3);
}

// Starts with a flow already running, so each early return ends it through EndFlow; returning
// without that would leave the caller unanswered.
void IAPImpl::ReprepareAndVerifyUnfulfilledPayment(const std::shared_ptr<UnfulfilledPayment>& entry, Flow flow) {
    if (!entry) {
        EndFlow(flow, false, "", std::nullopt, FailureReason::Unknown);
        return;
    }
    const std::string gameId = entry->ProductId;
    const auto product = GetProduct(gameId);
    if (!product || entry->TransactionId.empty() || entry->Receipt.empty()) {
        EndFlow(flow, false, gameId, product, FailureReason::Unknown);
        return;
    }
    // Copied because the answers arrive later, when the journal entry may have changed;
    // verification then uses the transaction and receipt this recovery started with.
    const std::string transactionId = entry->TransactionId;
    const std::string receipt = entry->Receipt;
    PreparePayment(
        *product, gameId,
        [this, gameId, product, transactionId, receipt, flow](Prepare result, const std::string&) {
            Later([this, gameId, product, transactionId, receipt, result, flow] {
                // Stricter than the orphan path: only Prepared goes on to verify, and Open ends
                // the flow as a failure too. The entry is marked pending first, so the purchase
                // remains in the journal for another attempt.
                if (result != Prepare::Prepared) {
                    (void)unfulfilledPayments.MarkPending(product->id);
                    EndFlow(flow, false, gameId, product, FailureReason::ProductUnavailable);
                    return;
                }
                VerifyPayment(
                    gameId, transactionId, receipt,
                    [this, gameId, flow](bool ok) {
                        Later([this, gameId, ok, flow] {
                            ok ? DoConfirmPendingPurchaseByID(gameId, flow) : DoConfirmPurchaseFailedByID(gameId, flow);
                        });
                    },
                    3);
            });
        },
        entry->UserData, PrepareFor::RePrepare);
}

}  // namespace DadodeZOZ::InAppPurchasing
