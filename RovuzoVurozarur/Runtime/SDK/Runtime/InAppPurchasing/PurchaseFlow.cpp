// PurchaseFlow: the purchase flow (prepare, store purchase, verify, fulfil,
// confirm) and what a verified purchase records and reports.
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/PurchaseFlow.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <nlohmann/json.hpp>
#include <utility>

#include "Engine/App/Application.h"
#include "Engine/Console/Console.h"
#include "Engine/Core/InvokeLogged.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/EventBus.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/MainThreadTask.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/IAPEvents.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/IAPImpl.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/PaymentText.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/PurchaseRecovery.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/Receipts.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/StoreSession.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/Subscription/SubscriptionGroup.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Interface/INetwork.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/EnumMember.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Storage.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageCommon.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/UserProfile.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/BaseBITracking.h"

namespace DadodeZOZ::InAppPurchasing {

namespace {

using Core::SDK;
using Core::Singleton;
using Engine::Console;
using Vendors::Store::ProcessingResult;
using Vendors::Store::ProductType;

constexpr auto Passport = API::ServiceType::SERVICE_TYPE_PASSPORT;

// The function object is made on the first call and is not destroyed at exit, so a step reported
// while other statics are torn down still finds a live object. An empty function means that no one
// observes.
std::function<void(PurchaseStep)>& Observer() {
    static auto& observer = *new std::function<void(PurchaseStep)>();  // leaked on purpose: ProcessState.h
    return observer;
}

std::shared_ptr<Network::IRemoteRequest> Remote() {
    return Singleton<SDK>::Instance().Resolve<Network::IRemoteRequest>();
}

API::Platform GetCurrentPlatform() {
    return IAPImpl::IsIOSPlatform() ? API::Platform::PLATFORM_IOS : API::Platform::PLATFORM_GOOGLE;
}

// Subscriptions go to the backend as non-consumable, since this mapping has no separate value for
// them. The return after the switch catches a value outside the three cases; a new ProductType
// without its own case would be sent as unspecified.
API::PurchaseType MapProductType(ProductType type) {
    switch (type) {
        case ProductType::Consumable: return API::PurchaseType::PURCHASE_TYPE_CONSUMABLE;
        case ProductType::NonConsumable:
        case ProductType::Subscription: return API::PurchaseType::PURCHASE_TYPE_NON_CONSUMABLE;
    }
    return API::PurchaseType::PURCHASE_TYPE_UNSPECIFIED;
}

// An outside report must not stop the flow around it.
void Report(const std::function<void()>& report) {
    // The handler gets a null pointer when the thrown object is not a std::exception, hence the
    // check before what(). Either way the error ends here as a log line and the caller goes on
    // with its next statement.
    Engine::InvokeLogged(report, [](const std::exception* e) {
        Console::Error(std::string("IAPManager: a purchase report failed: ") + (e ? e->what() : "unknown exception"));
    });
}

// BEFORE_VERIFIED counts as well because a retry runs through the same check. The first attempt
// finds PREPARED and moves the entry to BEFORE_VERIFIED, and the next attempt must be let through
// with that status.
bool AwaitsVerification(PaymentStatus status) {
    return status == PaymentStatus::PREPARED || status == PaymentStatus::BEFORE_VERIFIED;
}

}  // namespace

void PurchaseFlow::SetStepObserver(std::function<void(PurchaseStep)> observer) { Observer() = std::move(observer); }

void PurchaseFlow::Step(PurchaseStep step) {
    // The observer runs synchronously inside the flow, so whatever it does happens before the next
    // statement of the caller. Unlike the tracking reports it is not wrapped in Report: an
    // exception from it would travel into the flow.
    if (Observer()) Observer()(step);
}

void PurchaseFlow::Later(std::function<void()> step) {
    // The steps capture a raw this, so the weak pointer to the service is tested before a step
    // runs, and a step whose service is gone is dropped. Queueing also lets the current store or
    // network callback return before the step changes the flow's state.
    Core::SDKUtil::MainThreadTask::Enqueue(
        [weak = _service.weak_from_this(), step = std::move(step)] {
            if (weak.lock()) step();
        },
        true);
}

// ---- purchase ----

void PurchaseFlow::PurchaseProduct(const std::string& productId, PurchaseResult cb, const std::string& userData) {
    // This check comes first because the lines below use the session's controller. Each refusal in
    // this method answers through cb before the method returns, so a caller must be ready for its
    // callback to run inside its own call.
    if (!_session.IsInitialized()) {
        Console::Error("IAPManager: PurchaseProduct " + productId + " failed. Not initialized.");
        if (cb) cb(false, productId, std::nullopt, FailureReason::PurchasingUnavailable);
        return;
    }
    // The flag is set by StartFlow, which runs after the prepare has been answered. Two calls made
    // in quick succession can therefore both pass this check; the prepare answer tests the flag
    // again and turns the later one into Prepare::Busy.
    if (isPurchaseInProgress) {
        if (cb) cb(false, productId, std::nullopt, FailureReason::DuplicateTransaction);
        return;
    }
    // Two ids run through the flow. The mapped one is the key for the store controller and the
    // journal; productId is the one the caller used, and it goes back in each result and into the
    // reports.
    const std::string mapped = _session.GetMappedProductId(productId);
    const std::optional<StoreProduct> product = _session.Controller()->WithId(mapped);
    if (!product || !product->availableToPurchase) {
        Console::Error(
            "IAPManager: PurchaseProduct: FAILED. Not purchasing product, either is not found or is not available for "
            "purchase productId = " +
            productId);
        if (cb) cb(false, productId, std::nullopt, FailureReason::ProductUnavailable);
        return;
    }
    // A new prepare would replace the entry that holds the charged purchase.
    if (const auto open = unfulfilledPayments.Find(mapped); open && !open->Receipt.empty()) {
        Console::Warning("IAPManager: PurchaseProduct " + productId + " refused: its earlier purchase is not finished");
        if (cb) cb(false, productId, std::nullopt, FailureReason::ExistingPurchasePending);
        return;
    }
    // The journal's text could not hold it, and would fail every later commit.
    if (!PaymentText::IsValidUtf8(userData)) {
        Console::Error("IAPManager: PurchaseProduct " + productId + " failed. Its user data is not valid UTF-8.");
        if (cb) cb(false, productId, std::nullopt, FailureReason::Unknown);
        return;
    }
    Console::Info("IAPManager: Purchasing product asychronously: '" + productId + " -> " + mapped + "'");
    // No flow is running while the prepare request is out. The callback captures its own copy of
    // the product, since the one looked up here is gone by the time the backend answers.
    PreparePayment(
        *product, productId,
        [this, productId, mapped, product = *product, cb](Prepare result, const std::string& paymentId) {
            switch (result) {
                case Prepare::Failed:
                    Console::Error("IAPManager: prepare product " + productId + " failed");
                    if (cb) cb(false, productId, product, FailureReason::ProductUnavailable);
                    return;
                case Prepare::Open:
                    if (cb) cb(false, productId, std::nullopt, FailureReason::ExistingPurchasePending);
                    return;
                case Prepare::Busy:
                    if (cb) cb(false, productId, std::nullopt, FailureReason::DuplicateTransaction);
                    return;
                case Prepare::Prepared: break;
            }
            // The flow has to be started before the store is called. If the store delivered from
            // inside the call while isPurchaseInProgress was still false, ProcessPurchase would
            // hand the delivery to recovery and this caller's callback would not be tied to it.
            StartFlow(cb, mapped);
            // Both routes pass the backend's payment id along with the purchase. CheckVerify later
            // reads a payment id back out of the receipt when the journal no longer has it.
            if (_session.Group() && _session.Group()->IsSubscriptionGroupProductId(mapped))
                _session.Group()->BuySubscription(product, paymentId);
            else
                _session.Controller()->InitiatePurchase(product.id, paymentId);
        },
        userData, PrepareFor::Purchase);
}

void PurchaseFlow::PreparePayment(const StoreProduct& product, const std::string& productId, PrepareDone cb,
                                  const std::string& userData, PrepareFor purpose) {
    // Asks the backend for a payment id, writes it to the journal, and then tells cb how that
    // went. The journal write comes before cb, so by the time a purchase goes to the store there
    // is a committed entry to match the charge against. If the service is gone when the answer
    // arrives, cb is not called.
    API::PreparePaymentRequest request;
    request.set_product_id(product.id);
    request.set_platform(GetCurrentPlatform());
    request.set_purchase_type(MapProductType(product.type));
    // The answer arrives after this call has returned, when the product reference may no longer be
    // valid. The callback therefore works with a copied id.
    const std::string storeId = product.id;
    auto weak = _service.weak_from_this();
    Remote()->HandleRequest<API::PreparePaymentRequest, API::PreparePaymentResponse>(
        request,
        [this, weak, storeId, productId, userData, purpose, cb](std::shared_ptr<API::PreparePaymentResponse> response) {
            if (!weak.lock()) return;
            const std::string paymentId = response && response->has_payment() ? response->payment().payment_id() : "";
            Console::Info("prepare purchase with productId = " + productId + " mappedProductId = " + storeId +
                          " orderId = " + paymentId);
            // A purchase that answers during a flow is refused: it must not
            // leave an entry (and its user data) behind.
            if (purpose == PrepareFor::Purchase && isPurchaseInProgress) {
                Console::Warning("IAPManager: prepare of mappedProductId = " + storeId +
                                 " answered while another purchase runs; it is refused and leaves no entry");
                cb(Prepare::Busy, paymentId);
                return;
            }
            // The product's purchase is under way: its entry is that purchase's.
            if (isPurchaseInProgress && purchasingProductId == storeId) {
                Console::Warning("IAPManager: prepare of mappedProductId = " + storeId +
                                 " answered while that product is being bought; its entry stays");
                cb(Prepare::Busy, paymentId);
                return;
            }
            // Both calls take the same arguments; the purpose selects which journal rule applies
            // to an entry that already exists. Refused becomes Prepare::Open, which
            // PurchaseProduct reports as ExistingPurchasePending, while Failed becomes
            // Prepare::Failed and an empty payment id.
            const JournalCommit commit = purpose == PrepareFor::RePrepare
                                             ? unfulfilledPayments.RePrepared(storeId, paymentId, productId, userData)
                                             : unfulfilledPayments.Prepared(storeId, paymentId, productId, userData);
            switch (commit) {
                case JournalCommit::Committed:
                    Step(PurchaseStep::PrepareAnswered);
                    cb(Prepare::Prepared, paymentId);
                    return;
                case JournalCommit::Refused: cb(Prepare::Open, paymentId); return;
                case JournalCommit::Failed:
                    Console::Error("IAPManager: prepare of mappedProductId = " + storeId +
                                   " is not committed; nothing goes to the store");
                    cb(Prepare::Failed, "");
                    return;
            }
        },
        [weak, cb](const std::string& errorName, const std::string& message,
                   std::shared_ptr<API::PreparePaymentResponse>) {
            if (!weak.lock()) return;
            Console::Error(
                fmt::format("IAPManager: prepare purchase failed with errno = {0} errmsg = {1}", errorName, message));
            cb(Prepare::Failed, "");
        },
        Passport);
}

ProcessingResult PurchaseFlow::ProcessPurchase(const StoreProduct& delivered) {
    // Decides who completes a store delivery: the running flow, the recovery, or a plain confirm.
    // Each path returns Pending, so the store is not told here that the purchase is done; that
    // happens in ConfirmFulfilled, after the backend has fulfilled the payment.
    StoreProduct purchase = delivered;
    // The receipt is cleaned before anything else sees it, because it ends up in the journal,
    // whose JSON can hold valid UTF-8 only. Verification and recovery then work with the same text
    // that the journal stores.
    purchase.receipt = PaymentText::ValidUtf8(delivered.receipt);
    const std::string storeId = purchase.id;
    Console::Info("IAPManager: Purchase OK: " + storeId);
    Step(PurchaseStep::StoreCharged);
    // This runs ahead of the early returns below, so repeated deliveries and those left to
    // recovery are noted too.
    _session.NoteDelivered(purchase.transactionId);
    const auto entry = unfulfilledPayments.Find(storeId);
    // The entry remembers the id the game used for the purchase. Without an entry, or with an
    // entry that has no such id, the store id stands in for it, so gameId is empty only if the
    // store id is.
    const std::string gameId = entry && !entry->ProductId.empty() ? entry->ProductId : storeId;
    _session.SetProductInfo(storeId, _session.GetProductTypeByProductId(gameId), true);

    // Delivered again (a restore, a store that delivers on resume) while a
    // flow completes it: that flow finishes it, nothing starts twice.
    if (isPurchaseInProgress && !_flowTransaction.empty() && purchase.transactionId == _flowTransaction) {
        Console::Info("IAPManager: " + storeId + " delivered again while its purchase is being completed");
        return ProcessingResult::Pending;
    }
    // Fulfilled before the process stopped, not yet confirmed: confirm only.
    if (entry && entry->Status == PaymentStatus::FULFILLED && entry->TransactionId == purchase.transactionId) {
        // The entry's status and transaction id both have to match. A FULFILLED entry of
        // transaction A says nothing about a newly delivered transaction B, which goes on to the
        // checks below instead of being confirmed unverified.
        Later([this, purchase] { ConfirmFulfilled(purchase, purchase.transactionId); });
        return ProcessingResult::Pending;
    }
    // With no flow running there is no caller to answer, so recovery takes the delivery. An entry
    // that KeptForRevenue accepts is treated like a missing one here: the purchase gets a prepare
    // of its own instead of being recorded on that entry.
    if (!isPurchaseInProgress) {
        if (entry && !UnfulfilledPayments::KeptForRevenue(*entry))
            _recovery.RecordOrphan(purchase, gameId, false);
        else
            _recovery.PrepareOrphanPendingPurchase(purchase, gameId);
        return ProcessingResult::Pending;
    }
    // The running flow belongs to another product. If A is being bought and the store delivers B,
    // then B goes to recovery while the flow of A, its callback and its transaction id stay
    // untouched.
    if (purchasingProductId != storeId) {
        _recovery.PrepareOrphanPendingPurchase(purchase, gameId);
        return ProcessingResult::Pending;
    }
    if (entry && entry->Receipt.empty()) Console::Info("IAPManager: 新补单 " + gameId);
    // Set before the verification starts, so that a second delivery of this transaction is caught
    // by the check above instead of sending another verification.
    _flowTransaction = purchase.transactionId;
    VerifyPayment(
        gameId, purchase.transactionId, purchase.receipt,
        [this, gameId, flow = _flow](bool ok) {
            // VerifyPayment can call back before it returns, for instance when the journal refuses
            // the entry. Queueing the next step lets ProcessPurchase return Pending to the store
            // first. The flow number is captured at delivery so that a late answer cannot act on a
            // newer flow.
            Later([this, gameId, ok, flow] {
                ok ? DoConfirmPendingPurchaseByID(gameId, flow) : DoConfirmPurchaseFailedByID(gameId, flow);
            });
        },
        3);
    return ProcessingResult::Pending;
}

// ---- verify ----

void PurchaseFlow::VerifyPayment(const std::string& productId, const std::string& transactionID,
                                 const std::string& receipt, StepDone cb, int leftRetryCount) {
    // Checks the arguments and the journal entry, commits the transaction and receipt to the
    // journal, and then sends the request. A failed check ends in cb(false) before anything is
    // sent, and that call may happen before this method returns.
    const std::string mapped = _session.GetMappedProductId(productId);
    std::optional<StoreProduct> product = _session.GetProduct(productId);
    if (!product) {
        Console::Error("IAPManager: verify purchase failed with product = null, productId = " + productId +
                       ", mappedProductId = " + mapped);
        cb(false);
        return;
    }
    const std::string head = "IAPManager: verify purchase productId " + productId + ", mappedProductId " + mapped;
    if (productId.empty() || transactionID.empty() || receipt.empty()) {
        Console::Error(head + " has wrong arguments: a product id, a transaction id and a receipt are needed");
        cb(false);
        return;
    }
    const auto entry = unfulfilledPayments.Find(mapped);
    if (!entry) {
        Console::Error(head + " not found in unfulfilledPayments");
        cb(false);
        return;
    }
    // A VERIFIED or FULFILLED entry must not be sent through verification again, since a verified
    // answer adds revenue to the player record.
    if (!AwaitsVerification(entry->Status)) {
        Console::Error(
            fmt::format("IAPManager: verify purchase productId {0}, mappedProductId {1} wrong status {2} "
                        "unfulfilledPayments",
                        productId, mapped, PaymentText::StatusName(entry->Status)));
        cb(false);
        return;
    }
    // The transaction id and receipt must be in the committed journal before the request leaves.
    // If the process stops while the answer is on its way, the entry still says which store
    // purchase was being verified.
    switch (unfulfilledPayments.MarkBeforeVerified(mapped, transactionID, receipt)) {
        case JournalCommit::Committed: break;
        case JournalCommit::Refused:
            Console::Error(head + " waits: its entry holds another store purchase");
            cb(false);
            return;
        case JournalCommit::Failed:
            Console::Error(head + " not sent: the journal is not committed");
            cb(false);
            return;
    }
    // The session's copy of the product may carry another transaction or none. It is given the
    // values being verified, because the original transaction id below is extracted from this
    // product.
    product->transactionId = transactionID;
    product->receipt = receipt;

    API::VerifyPaymentRequest request;
    request.set_payment_id(entry->PaymentId);
    request.set_transaction_id(transactionID);
    request.set_iso_currency_code(product->metadata ? product->metadata->isoCurrencyCode : "");
    // The price is sent as text with two decimals: 5 becomes 5.00 and 0.994 becomes 0.99. A
    // product without metadata sends 0.00 and an empty currency code instead of failing the
    // verification.
    request.set_localized_price(fmt::format("{:.2f}", product->metadata ? product->metadata->localizedPrice : 0.0));
    if (const std::string original = Receipts::ExtractOriginalTransactionId(*product, IAPImpl::IsIOSPlatform());
        !original.empty())
        request.set_original_transaction_id(original);
    // On iOS the receipt itself is the proof. On the other platform the transaction id is sent a
    // second time as the purchase token, and the receipt stays on the device.
    if (IAPImpl::IsIOSPlatform())
        request.set_receipt_data(receipt);
    else
        request.set_purchase_token(transactionID);

    auto weak = _service.weak_from_this();
    Remote()->HandleRequest<API::VerifyPaymentRequest, API::VerifyPaymentResponse>(
        request,
        [this, weak, productId, mapped, transactionID, receipt,
         cb](std::shared_ptr<API::VerifyPaymentResponse> response) {
            if (!weak.lock()) return;
            OnVerified(productId, mapped, transactionID, receipt, response ? *response : API::VerifyPaymentResponse(),
                       cb);
        },
        [this, weak, productId, mapped, transactionID, receipt, cb, leftRetryCount](
            const std::string& errorName, const std::string& message, std::shared_ptr<API::VerifyPaymentResponse>) {
            if (!weak.lock()) return;
            Console::Error(fmt::format(
                "IAPManager: verify purchase productId {0} mappedProductId {1} failed with errno = {2} errmsg = {3}",
                productId, mapped, errorName, message));
            // This is reported for each failed attempt, retries included, so one purchase can
            // produce several of these events.
            Report([&] { Tracking::BaseBITracking::TrackIapFail({productId, 4}); });
            // The order matters here. Clearing the entry frees the product's place in the journal,
            // then an orphan waiting for that product is resumed, and CheckVerify comes last. If
            // the backend knows the payment after all, CheckVerify writes an entry back through
            // Recovered.
            if (PaymentText::IsPermanentVerifyFailure(errorName, message)) {
                (void)unfulfilledPayments.Clear(
                    mapped, "permanent verify failure errno = " + errorName + " errmsg = " + message);
                _recovery.ResumeWaitingOrphan(mapped);
                // Never closed at the store on that word alone: a used token
                // may be this very purchase, verified before its journal was lost.
                CheckVerify(productId, mapped, transactionID, receipt, cb);
            } else if (leftRetryCount > 0) {
                // A retry starts at once and goes through all the checks again. Started with 3,
                // the attempts run with 3, 2, 1 and 0 left, so at most four requests are sent
                // before cb(false). The same cb is passed down the chain and is answered by the
                // last attempt.
                VerifyPayment(productId, transactionID, receipt, cb, leftRetryCount - 1);
            } else {
                cb(false);
            }
        },
        Passport);
    Step(PurchaseStep::VerifySent);
}

void PurchaseFlow::OnVerified(const std::string& productId, const std::string& mapped, const std::string& transactionId,
                              const std::string& receipt, const API::VerifyPaymentResponse& response,
                              const StepDone& cb) {
    // Works out the revenue, commits it together with the VERIFIED mark, lets the flow go on and
    // then sends the reports. The payment pointer refers into response, which the caller keeps
    // alive until this method returns.
    const API::Payment* payment = response.has_payment() ? &response.payment() : nullptr;
    const API::OrderStatus status = payment ? payment->status() : API::OrderStatus::ORDER_STATUS_UNSPECIFIED;
    const auto entry = unfulfilledPayments.Find(mapped);
    const std::string paymentId = entry ? entry->PaymentId : "";
    Console::Info("IAPManager: verify purchase success productId = " + productId + " mappedProductId = " + mapped +
                  " orderId = " + paymentId + " status = " + API::EnumMember::Name(status));

    // The revenue rides in the VERIFIED mark's commit: into the record with
    // it, or kept in the entry until the record can take it.
    std::optional<Revenue> revenue;
    // For any other status the revenue stays empty, so neither the player record nor the journal
    // entry receives an amount.
    if (status == API::OrderStatus::ORDER_STATUS_VERIFIED || status == API::OrderStatus::ORDER_STATUS_FULFILLED) {
        // The purchase counts as 1 with 0 cents until a price is read. A price of 4.99 gives 499
        // cents and 4.999 gives 499 too; a missing or unreadable price still counts the purchase
        // and its time, with 0 cents.
        revenue = Revenue{
            1, 0, static_cast<std::uint64_t>(Singleton<SDK>::Instance().Resolve<Network::INetwork>()->GetServerTime())};
        if (payment && !payment->price_us().empty()) {
            if (const std::optional<std::int64_t> cents = PaymentText::UsdCents(payment->price_us()))
                revenue->cents = static_cast<std::uint64_t>(*cents);
            else
                Console::Error("IAPManager: the dollar price of mappedProductId = " + mapped +
                               " is not a price of zero or more; no cents are counted");
        }
    }
    JournalCommit commit = JournalCommit::Refused;
    // When the record is ready, the amount is added from inside the commit and the entry is given
    // no revenue. If that throws, the mark is made again with the revenue stored in the entry.
    // AddToRecord has put the old values back by then, so the amount is not counted twice when
    // HandRevenueToRecord picks it up.
    if (revenue && RecordCanTakeRevenue()) {
        try {
            commit =
                unfulfilledPayments.MarkVerified(mapped, transactionId, std::nullopt, [&] { AddToRecord(*revenue); });
        } catch (const std::exception& error) {
            Console::Error("IAPManager: the player record did not take the revenue of mappedProductId = " + mapped +
                           ": " + error.what() + "; it waits in the journal");
            commit = unfulfilledPayments.MarkVerified(mapped, transactionId, revenue);
        }
    } else {
        if (revenue)
            Console::Warning("IAPManager: the player record is not ready; the revenue of mappedProductId = " + mapped +
                             " waits in the journal");
        commit = unfulfilledPayments.MarkVerified(mapped, transactionId, revenue);
    }
    if (commit == JournalCommit::Refused) {
        Console::Error("IAPManager: verify answer of mappedProductId = " + mapped + " finds no entry waiting for it");
        cb(false);
        return;
    }
    // A failed commit still leads to cb(true). The next step, FulfillPayment, saves the journal
    // again and sends nothing unless that save succeeds, so the mark gets one more chance to reach
    // the disk before the backend is asked to fulfil.
    if (commit == JournalCommit::Failed)
        Console::Error("IAPManager: the verified mark of mappedProductId = " + mapped +
                       " waits for the next commit; fulfil waits for it too");
    else
        Step(PurchaseStep::VerifyAnswered);
    // In a purchase flow this cb just queues the next step, so the reports below still run before
    // that step. The payment id was read from the entry earlier and does not depend on what cb
    // does to the journal.
    cb(true);
    ReportVerified(productId, paymentId, receipt, payment, status);
}

bool PurchaseFlow::RecordCanTakeRevenue() {
    // Both services are tested with CanResolve before Storage is resolved, and the common section
    // must exist as well, because AddToRecord needs all of them. When this is false the revenue
    // stays in the journal.
    SDK& sdk = Singleton<SDK>::Instance();
    if (!sdk.CanResolve<Save::Storage>() || !sdk.CanResolve<Save::UserProfile>()) return false;
    const auto storage = sdk.Resolve<Save::Storage>();
    return storage->IsInitialized() && storage->Get<Save::StorageCommon>() != nullptr;
}

// Adds one amount to the player record and writes it to disk, or leaves the record as it was and
// throws. With a count of 2 and 998 cents, adding 1 and 499 gives 3 and 1497; if the write fails,
// the values go back to 2 and 998 and the caller keeps the revenue in the journal.
void PurchaseFlow::AddToRecord(const Revenue& revenue) {
    SDK& sdk = Singleton<SDK>::Instance();
    const auto common = sdk.Resolve<Save::Storage>()->Get<Save::StorageCommon>();
    if (!common) throw std::runtime_error("the player record has no common section");
    const auto count = common->RevenueCount();
    const auto cents = common->RevenueUSDCents();
    const auto time = common->LastRevenueTime();
    try {
        common->SetRevenueCount(count + revenue.count);
        common->SetRevenueUSDCents(cents + revenue.cents);
        // Revenue that waited in the journal can be older than what the record already holds. With
        // a recorded time of 200 and a waiting one of 150, the record stays at 200.
        common->SetLastRevenueTime(std::max(time, revenue.lastTime));
        // A write that returns false is turned into an exception so that it takes the same way
        // back through the restore below as a setter that throws.
        if (!sdk.Resolve<Save::UserProfile>()->WriteToLocal())
            throw std::runtime_error("the player record is not ready");
    } catch (...) {
        common->SetRevenueCount(count);
        common->SetRevenueUSDCents(cents);
        common->SetLastRevenueTime(time);
        throw;
    }
}

void PurchaseFlow::HandRevenueToRecord() {
    // Moves revenue that was kept in journal entries into the player record. The list of ids is
    // taken before the loop, because RevenueTaken changes the entries while the loop runs.
    if (_revenueWaitsForTick) return;
    const std::vector<std::string> waiting = unfulfilledPayments.WithRevenue();
    if (waiting.empty() || !RecordCanTakeRevenue()) return;
    for (const std::string& storeId : waiting) {
        // Neither the lookup nor the revenue is checked, which relies on WithRevenue returning
        // just those ids whose entry exists and holds revenue. The value is copied, so the amount
        // being added does not depend on the entry while it is changed.
        const Revenue revenue = *unfulfilledPayments.Find(storeId)->revenue;
        try {
            if (unfulfilledPayments.RevenueTaken(storeId, [&] { AddToRecord(revenue); }) == JournalCommit::Committed)
                Console::Info("IAPManager: the player record took the revenue of mappedProductId = " + storeId);
        } catch (const std::exception& error) {
            Console::Error("IAPManager: the player record did not take the revenue of mappedProductId = " + storeId +
                           ": " + error.what() + "; it waits in the journal");
            // The remaining entries would go to the same record that has just refused one, so the
            // loop stops here. While the flag is set, further calls return at once instead of
            // repeating the failing write.
            _revenueWaitsForTick = true;
            return;
        }
    }
}

void PurchaseFlow::ReportVerified(const std::string& productId, const std::string& paymentId,
                                  const std::string& receipt, const API::Payment* payment, API::OrderStatus status) {
    // Two prices are reported: the store's localized price with its currency, and the backend's
    // dollar price. Without a payment the dollar price is 0. Each report has its own Report call,
    // so one that throws does not keep the next from being sent.
    const auto product = _session.GetProduct(productId);
    const double price = product && product->metadata ? product->metadata->localizedPrice : 0.0;
    const std::string currency = product && product->metadata ? product->metadata->isoCurrencyCode : "";
    const double usd = payment ? PaymentText::UsdNumber(payment->price_us()) : 0.0;
    nlohmann::ordered_json data{{"price", price},
                                {"currency", currency},
                                {"transactionId", payment ? payment->transaction_id() : ""},
                                {"orderStatus", API::EnumMember::Name(status)},
                                {"productId", productId}};
    // The JSON is turned into text inside the guarded call because dump() throws on a string that
    // is not valid UTF-8. Such a failure is logged and the remaining reports still go out.
    Report([&] { Core::EventBus::Dispatch(EventPurchasingTracking("purchase", data.dump())); });
    Tracking::IapSuccessProps success;
    success.iap_product_id = productId;
    success.price = price;
    success.usd_price = usd;
    success.product_code = PaymentText::ProductCode(productId);
    success.order_id = paymentId;
    success.store_receipt = receipt;
    success.iap_source = payment && payment->is_test() ? 2 : 1;
    Report([&] { Tracking::BaseBITracking::TrackIapSuccess(success); });
    // Test payments, and answers that carry no payment, are left out of the two revenue events.
    // The success event above is sent for them as well, with its source set to 2 for a test
    // payment and 1 otherwise.
    if (payment && !payment->is_test()) {
        Report([&] { Tracking::BaseBITracking::TrackRevIap({usd}); });
        Report([&] { Tracking::BaseBITracking::TrackAfPurchase({usd}); });
    }
}

// ---- fulfil and confirm ----

void PurchaseFlow::FulfillPayment(const std::string& mappedProductId, StepDone cb) {
    // Asks the backend to grant the purchase, and answers true when the flow may go on to the
    // store confirm. A missing entry also answers true, as there is nothing to fulfil;
    // DoConfirmPendingPurchaseByID looks the entry up again and confirms nothing without one.
    const auto entry = unfulfilledPayments.Find(mappedProductId);
    if (!entry) {
        Console::Warning("IAPManager: fulfill payment mappedProductId " + mappedProductId +
                         " not found in unfulfilledPayments");
        cb(true);
        return;
    }
    if (entry->Status == PaymentStatus::FULFILLED) {  // granted already; the store confirm is what is left
        // No second request is sent. The save makes sure that a FULFILLED mark which may so far
        // exist in memory alone is on disk before the store purchase is confirmed.
        cb(unfulfilledPayments.Save() == JournalCommit::Committed);
        return;
    }
    if (entry->Status != PaymentStatus::VERIFIED) {
        Console::Warning("IAPManager: fulfill payment mappedProductId " + mappedProductId + " wrong status " +
                         PaymentText::StatusName(entry->Status));
        cb(false);
        return;
    }
    // VERIFIED has to be on disk before the backend grants anything. Otherwise a restart after the
    // grant could find the older status and take the payment through verification again.
    if (unfulfilledPayments.Save() != JournalCommit::Committed) {
        Console::Error("IAPManager: fulfill payment mappedProductId " + mappedProductId +
                       " not sent: the journal is not committed");
        cb(false);
        return;
    }
    API::FulfillPaymentRequest request;
    request.set_payment_id(entry->PaymentId);
    auto weak = _service.weak_from_this();
    Remote()->HandleRequest<API::FulfillPaymentRequest, API::FulfillPaymentResponse>(
        request,
        [this, weak, mappedProductId, cb](std::shared_ptr<API::FulfillPaymentResponse> response) {
            if (!weak.lock()) return;
            const std::string status = response && response->has_payment()
                                           ? API::EnumMember::Name(response->payment().status())
                                           : std::string("null");
            const JournalCommit commit = unfulfilledPayments.MarkFulfilled(mappedProductId);
            Console::Info("IAPManager: fulfill payment success mappedProductId = " + mappedProductId +
                          " status = " + status);
            if (commit == JournalCommit::Committed) Step(PurchaseStep::FulfilAnswered);
            // Confirmed only once FULFILLED is on disk: a restart never fulfils a confirmed purchase.
            if (commit == JournalCommit::Failed)
                Console::Error("IAPManager: the fulfilled mark of mappedProductId = " + mappedProductId +
                               " is not committed; the store confirm waits for it");
            // Refused is let through as well as Committed. That does not confirm anything by
            // itself, because the caller reads the entry again and confirms a transaction only if
            // the entry is FULFILLED.
            cb(commit != JournalCommit::Failed);
        },
        [weak, mappedProductId, cb](const std::string& errorName, const std::string& message,
                                    std::shared_ptr<API::FulfillPaymentResponse>) {
            if (!weak.lock()) return;
            Console::Error(
                fmt::format("IAPManager: fulfill payment failed mappedProductId {0} errno = {1} errmsg = {2}",
                            mappedProductId, errorName, message));
            cb(false);
        },
        Passport);
}

void PurchaseFlow::CheckVerify(const std::string& productId, const std::string& mapped,
                               const std::string& transactionId, const std::string& receipt, const StepDone& cb) {
    // The journal entry was cleared before this call, so the payment id is taken from the
    // receipt's payload. When the backend reports the payment as verified or fulfilled, the entry
    // is written back with that status and cb(true) resumes the normal path: a VERIFIED entry is
    // still fulfilled, a FULFILLED one goes on to the store confirm.
    const std::string paymentId = Receipts::PurchasePayload(receipt);
    if (paymentId.empty()) {
        Console::Warning("IAPManager: the store purchase of mappedProductId = " + mapped +
                         " names no payment; it stays open at the store");
        cb(false);
        return;
    }
    API::CheckVerifyRequest request;
    request.set_payment_id(paymentId);
    request.set_transaction_id(transactionId);
    auto weak = _service.weak_from_this();
    Remote()->HandleRequest<API::CheckVerifyRequest, API::CheckVerifyResponse>(
        request,
        [this, weak, productId, mapped, paymentId, transactionId, receipt,
         cb](std::shared_ptr<API::CheckVerifyResponse> response) {
            if (!weak.lock()) return;
            const API::Payment* payment = response && response->has_payment() ? &response->payment() : nullptr;
            // The payment must name the same store transaction. If T1 is asked about and the
            // answer shows a fulfilled payment for T2, the status is treated as unspecified and T1
            // stays open; otherwise T1 would be closed on the strength of another purchase.
            const API::OrderStatus status = payment && payment->transaction_id() == transactionId
                                                ? payment->status()
                                                : API::OrderStatus::ORDER_STATUS_UNSPECIFIED;
            Console::Info("IAPManager: check verify mappedProductId = " + mapped + " orderId = " + paymentId +
                          " status = " + API::EnumMember::Name(status));
            std::optional<PaymentStatus> found;
            if (status == API::OrderStatus::ORDER_STATUS_VERIFIED) found = PaymentStatus::VERIFIED;
            if (status == API::OrderStatus::ORDER_STATUS_FULFILLED) found = PaymentStatus::FULFILLED;
            if (!found) {
                Console::Warning("IAPManager: the payment of mappedProductId = " + mapped +
                                 " is neither verified nor fulfilled; its store purchase stays open");
                cb(false);
                return;
            }
            // Its revenue was counted with the journal that held it, or went with it.
            if (unfulfilledPayments.Recovered(mapped, paymentId, productId, transactionId, receipt, *found) !=
                JournalCommit::Committed) {
                // Without a committed entry, cb(true) would lead on to steps that read the
                // journal, so this ends as a failure and the purchase remains for a later
                // delivery.
                Console::Error("IAPManager: the recovered payment of mappedProductId = " + mapped +
                               " is not committed; its store purchase stays open");
                cb(false);
                return;
            }
            cb(true);
        },
        [weak, mapped, cb](const std::string& errorName, const std::string& message,
                           std::shared_ptr<API::CheckVerifyResponse>) {
            if (!weak.lock()) return;
            Console::Error(
                fmt::format("IAPManager: check verify mappedProductId {0} failed with errno = {1} errmsg = {2}", mapped,
                            errorName, message));
            cb(false);
        },
        Passport);
}

void PurchaseFlow::DoConfirmPendingPurchaseByID(const std::string& productId, Flow flow) {
    // This step was queued, and its flow may have ended in the meantime. EndFlow then logs the
    // late step and drops it without touching the callback or state of a newer flow.
    if (flow != _flow) {
        EndFlow(flow, false, productId, std::nullopt);
        return;
    }
    const std::optional<StoreProduct> product = _session.GetProduct(productId);
    // Whether it is on sale now or not: a verified purchase is granted and confirmed.
    if (!product) {
        EndFlow(flow, false, productId, product);
        return;
    }
    FulfillPayment(product->id, [this, productId, product, flow](bool ok) {
        // FulfillPayment can answer before it returns, so the rest is queued again. The flow
        // number is not tested before the confirm: once the backend has fulfilled the payment, the
        // store purchase is closed even if the flow has ended. EndFlow alone decides whether a
        // caller still gets the result.
        Later([this, productId, product, ok, flow] {
            if (!ok) {
                (void)unfulfilledPayments.MarkPending(product->id);
                EndFlow(flow, false, productId, product);
                return;
            }
            // Only the transaction of the entry that was fulfilled.
            if (const auto entry = unfulfilledPayments.Find(product->id);
                entry && entry->Status == PaymentStatus::FULFILLED && !entry->TransactionId.empty())
                ConfirmFulfilled(*product, entry->TransactionId);
            else
                Console::Warning("IAPManager: fulfill payment mappedProductId " + product->id +
                                 " found no fulfilled entry; no store purchase is confirmed");
            // ProcessPurchase set the product's info to true on delivery. For a consumable it is
            // set back to false here, a subscription has its local state synchronised, and other
            // types keep what the delivery set.
            switch (_session.GetProductTypeByProductId(productId)) {
                case EProductType::SUBSCRIPTION: _session.SyncLocalSubscriptionState(); break;
                case EProductType::CONSUMABLE:
                    _session.SetProductInfo(product->id, EProductType::CONSUMABLE, false);
                    break;
                default: break;
            }
            EndFlow(flow, true, productId, product);
        });
    });
}

void PurchaseFlow::DoConfirmPurchaseFailedByID(const std::string& productId, Flow flow) {
    const std::optional<StoreProduct> product = _session.GetProduct(productId);
    // The flow number is compared before the journal is touched, so a late failure of an ended
    // flow cannot mark the entry that a newer purchase of the same product is using.
    if (product && flow == _flow) (void)unfulfilledPayments.MarkPending(product->id);
    EndFlow(flow, false, productId, product);
}

void PurchaseFlow::ConfirmFulfilled(const StoreProduct& product, const std::string& transactionId) {
    // The store is told first and the entry is removed afterwards. If the process stops in
    // between, the FULFILLED entry is still there, and ProcessPurchase answers a new delivery of
    // that transaction with a confirm alone. In the reverse order a restart would take the same
    // delivery for an unknown purchase.
    StoreProduct confirmed = product;
    // The product passed in may come from the catalogue with another transaction id, so the copy
    // gets the one that was actually fulfilled.
    confirmed.transactionId = transactionId;
    _session.Store().ConfirmPendingPurchase(confirmed);
    Step(PurchaseStep::Confirmed);
    Step(PurchaseStep::BeforeEntryRemoval);
    (void)unfulfilledPayments.RemoveConfirmed(product.id);
    // This follows the removal because a purchase waiting for the same product needs the place
    // that the finished entry has held.
    _recovery.ResumeWaitingOrphan(product.id);
}

PurchaseFlow::Flow PurchaseFlow::StartFlow(PurchaseResult cb, const std::string& purchasingId) {
    // Each flow gets a new number, and 0 stands for no flow. If flow 1 ends and flow 2 starts, a
    // step still carrying 1 no longer matches and is dropped, even when both flows buy the same
    // product.
    _flow = ++_flowsStarted;
    _flowTransaction.clear();
    isPurchaseInProgress = true;
    purchasingProductId = purchasingId;
    callback = std::move(cb);
    failureReason = FailureReason::Unknown;
    return _flow;
}

void PurchaseFlow::EndFlow(Flow flow, bool success, const std::string& productId,
                           const std::optional<StoreProduct>& product, std::optional<FailureReason> reason) {
    if (flow == 0 || flow != _flow) {
        Console::Warning("IAPManager: a late step of a purchase flow that has ended is dropped productId = " +
                         productId);
        return;
    }
    // The callback is moved out and all flow state is reset before the callback runs, since it may
    // start another purchase right away. With the flag still set, that purchase would be refused
    // as a duplicate, and a reset after the callback would wipe out the new flow.
    PurchaseResult cb = std::exchange(callback, nullptr);
    // A reason given by the store's failure takes precedence; otherwise the stored one is used,
    // which StartFlow sets to Unknown. The reason is passed on success too, so the success flag is
    // what tells the two apart.
    const FailureReason why = reason.value_or(failureReason);
    failureReason = FailureReason::Unknown;
    purchasingProductId.clear();
    _flowTransaction.clear();
    _flow = 0;
    isPurchaseInProgress = false;
    if (cb) cb(success, productId, product, why);
}

void PurchaseFlow::OnPurchaseFailed(const StoreProduct& product,
                                    const Vendors::Store::PurchaseFailureDescription& description) {
    Console::Error(fmt::format("NewOnPurchaseFailed product = {0} reason = {1} message = {2}", product.id,
                               Vendors::Store::ReasonName(description.reason), description.message));
    // The store knows the product by its own id. The journal entry gives back the id the game
    // used, so the caller's callback gets the same id it passed in.
    const auto entry = unfulfilledPayments.Find(product.id);
    const std::string reported = entry && !entry->ProductId.empty() ? entry->ProductId : product.id;
    if (description.reason == FailureReason::DuplicateTransaction && !_session.IsProductAlreadyOwned(reported)) {
        // The store holds an open transaction of the product. It is confirmed
        // only when the backend fulfilled it; otherwise it is recovered.
        Later([this, storeId = product.id, reported] {
            // The entry and the product are read when the queued step runs, not when the failure
            // arrived. By then EndFlow below has closed the failed flow, so the
            // isPurchaseInProgress test further down is true only if another purchase has started
            // since.
            const auto open = unfulfilledPayments.Find(storeId);
            auto current = _session.Controller() ? _session.Controller()->WithId(storeId) : std::nullopt;
            if (!current) return;
            if (open && open->Status == PaymentStatus::FULFILLED && !open->TransactionId.empty()) {
                ConfirmFulfilled(*current, open->TransactionId);
            } else if (current->hasReceipt && current->type == ProductType::Consumable && !isPurchaseInProgress) {
                // As in ProcessPurchase, the receipt is made valid UTF-8 before recovery gets it,
                // because it comes straight from the store's product and may be written to the
                // journal.
                current->receipt = PaymentText::ValidUtf8(current->receipt);
                _recovery.PrepareOrphanPendingPurchase(*current, reported);
            }
        });
    }
    // The store answers the purchase the running flow started; none other.
    if (isPurchaseInProgress && purchasingProductId == product.id)
        EndFlow(_flow, false, reported, product, description.reason);
    else
        Console::Warning("IAPManager: the store failure of mappedProductId = " + product.id +
                         " belongs to no running purchase");
}

void PurchaseFlow::OnPurchaseFailed(const StoreProduct& product, FailureReason reason) {
    // This overload writes a log line and nothing more. The overload that takes a
    // PurchaseFailureDescription ends the flow and answers the caller; ending the flow here too
    // could close it twice or close the wrong one.
    std::string line =
        fmt::format("OnPurchaseFailed product = {0} reason = {1} error_code = {2}", product.id,
                    Vendors::Store::ReasonName(reason), _session.Store().LastStoreSpecificPurchaseErrorCode());
    if (const auto last = _session.Store().LastPurchaseFailureDescription()) line += " description = " + last->message;
    Console::Error(line);
}

}  // namespace DadodeZOZ::InAppPurchasing
