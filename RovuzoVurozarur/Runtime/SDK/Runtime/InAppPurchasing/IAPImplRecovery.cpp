// IAPImpl: recovery of purchases that outlived their flow: orphans the store
// delivers while no flow waits for them, and the game logic's
// VerifyUnfulfilledPayment of what the journal still holds.
#include "Engine/Console/Console.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/EventBus.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/IAPImpl.h"

namespace DadodeZOZ::InAppPurchasing {

namespace {

using Engine::Console;
using Vendors::Store::ProductType;

}  // namespace

void IAPImpl::PrepareOrphanPendingPurchase(const StoreProduct& product, const std::string& productId) {
    if (product.receipt.empty()) {
        Console::Warning("IAPManager: orphan purchase has no receipt productId = " + productId);
        return;
    }
    if (product.type == ProductType::Subscription ||
        GetProductTypeByProductId(productId) == EProductType::SUBSCRIPTION) {
        (void)unfulfilledPayments.Clear(product.id, "skip orphan subscription verify productId = " + productId);
        SyncLocalSubscriptionState();
        return;
    }
    if (unfulfilledPayments.Find(product.id)) {
        RecordOrphan(product, productId, true);
        return;
    }
    PreparePayment(
        product, productId,
        [this, product, productId](Prepare result, const std::string&) {
            Later([this, product, productId, result] {
                if (result == Prepare::Prepared || result == Prepare::Open) {
                    RecordOrphan(product, productId, true);
                    return;
                }
                // Kept without a payment id: a later recovery prepares it again.
                RecordOrphan(product, productId, false);
                Console::Warning("IAPManager: prepare orphan purchase failed, kept pending productId = " + productId);
            });
        },
        "", false);
}

void IAPImpl::RecordOrphan(const StoreProduct& product, const std::string& productId, bool announce) {
    const JournalCommit commit =
        unfulfilledPayments.StorePurchaseDelivered(product.id, productId, product.transactionId, product.receipt);
    if (commit == JournalCommit::Refused) {
        _waitingOrphans[product.id] = {product, productId};
        return;
    }
    if (!announce) return;
    if (auto entry = unfulfilledPayments.Find(product.id)) Core::EventBus::Dispatch(UnfulfilledPaymentPending(entry));
}

void IAPImpl::ResumeWaitingOrphan(const std::string& storeProductId) {
    const auto waiting = _waitingOrphans.find(storeProductId);
    if (waiting == _waitingOrphans.end() || unfulfilledPayments.Find(storeProductId)) return;
    WaitingOrphan orphan = std::move(waiting->second);
    _waitingOrphans.erase(waiting);
    Console::Info("IAPManager: the waiting store purchase of mappedProductId = " + storeProductId + " is taken now");
    Later([this, orphan] { PrepareOrphanPendingPurchase(orphan.purchase, orphan.productId); });
}

void IAPImpl::SettleFulfilledEntries() {
    std::vector<std::string> gone;
    for (const auto& [storeId, entry] : unfulfilledPayments.Entries())
        if (entry->Status == PaymentStatus::FULFILLED && !_deliveredTransactions.contains(entry->TransactionId))
            gone.push_back(storeId);
    for (const auto& storeId : gone) {
        (void)unfulfilledPayments.Clear(storeId, "fulfilled, and the store holds its transaction no more");
        ResumeWaitingOrphan(storeId);
    }
}

void IAPImpl::VerifyUnfulfilledPayment(PurchaseResult cb, const std::string& productId) {
    const auto products = GetAllProductInfo();
    if (!products || products->empty() || unfulfilledPayments.Count() == 0) {
        if (cb) cb(false, productId, std::nullopt, FailureReason::SignatureInvalid);
        return;
    }
    if (isPurchaseInProgress) {
        if (cb) cb(false, productId, std::nullopt, FailureReason::DuplicateTransaction);
        return;
    }
    std::shared_ptr<UnfulfilledPayment> entry;
    for (const auto& [storeId, candidate] : unfulfilledPayments.Entries())
        if (!candidate->Receipt.empty() && (productId.empty() || candidate->ProductId == productId)) {
            entry = candidate;
            break;
        }
    if (!entry) {
        if (cb) cb(false, productId, std::nullopt, FailureReason::Unknown);
        return;
    }
    if (cb) {
        callback = cb;
        failureReason = FailureReason::Unknown;
    }
    isPurchaseInProgress = true;
    const std::string gameId = entry->ProductId;
    const auto afterVerify = [this, gameId](bool ok) {
        Later([this, gameId, ok] { ok ? DoConfirmPendingPurchaseByID(gameId) : DoConfirmPurchaseFailedByID(gameId); });
    };
    switch (entry->Status) {
        case PaymentStatus::FULFILLED:
        case PaymentStatus::VERIFIED:
            // Fulfilled (or only verified) before a stop: no new verify.
            Console::Info("尝试重新发货Product : " + gameId);
            DoConfirmPendingPurchaseByID(gameId);
            return;
        default: break;
    }
    if (entry->PaymentId.empty()) {
        Console::Info("尝试重新准备并验证Product : " + gameId);
        ReprepareAndVerifyUnfulfilledPayment(entry);
        return;
    }
    Console::Info("尝试重新验证Product : " + gameId);
    VerifyPayment(gameId, entry->TransactionId, entry->Receipt, afterVerify, 3);
}

void IAPImpl::ReprepareAndVerifyUnfulfilledPayment(const std::shared_ptr<UnfulfilledPayment>& entry) {
    if (!entry) {
        EndFlow(false, "", std::nullopt, FailureReason::Unknown);
        return;
    }
    const std::string gameId = entry->ProductId;
    const auto product = GetProduct(gameId);
    if (!product || entry->TransactionId.empty() || entry->Receipt.empty()) {
        EndFlow(false, gameId, product, FailureReason::Unknown);
        return;
    }
    const std::string transactionId = entry->TransactionId;
    const std::string receipt = entry->Receipt;
    PreparePayment(
        *product, gameId,
        [this, gameId, product, transactionId, receipt](Prepare result, const std::string&) {
            Later([this, gameId, product, transactionId, receipt, result] {
                if (result != Prepare::Prepared) {
                    (void)unfulfilledPayments.MarkPending(product->id);
                    EndFlow(false, gameId, product, FailureReason::ProductUnavailable);
                    return;
                }
                VerifyPayment(
                    gameId, transactionId, receipt,
                    [this, gameId](bool ok) {
                        Later([this, gameId, ok] {
                            ok ? DoConfirmPendingPurchaseByID(gameId) : DoConfirmPurchaseFailedByID(gameId);
                        });
                    },
                    3);
            });
        },
        entry->UserData, true);
}

}  // namespace DadodeZOZ::InAppPurchasing
