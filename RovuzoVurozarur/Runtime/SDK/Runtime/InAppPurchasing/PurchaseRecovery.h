#pragma once
// PurchaseRecovery: purchases that outlived their flow. Purchases the store
// delivers while no flow waits for them (orphans, redeliveries) become
// pending journal entries; the game logic completes them with
// VerifyUnfulfilledPayment, which runs a flow of PurchaseFlow's steps:
// fulfil again, verify again, or prepare a new payment first. An orphan of a
// product whose entry holds another transaction waits until that entry is
// finished. An owned non-consumable the store delivers again with no entry,
// its receipt saying the store confirmed it already (a restore), stays
// owned and nothing else: no prepare, no announcement, no confirm. A
// FULFILLED entry whose transaction the store did not deliver again once it
// became ready is dropped (SettleFulfilledEntries).
//
// IAPImpl owns one. Main thread only.
#include <map>
#include <memory>
#include <string>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/IAP.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/PurchaseFlow.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/UnfulfilledPayments.h"

namespace DadodeZOZ::InAppPurchasing {

class StoreSession;

class PurchaseRecovery {
public:
    // The service's parts; all outlive every step the recovery starts.
    PurchaseRecovery(StoreSession& session, UnfulfilledPayments& journal, PurchaseFlow& purchases)
        : _session(session), unfulfilledPayments(journal), _purchases(purchases) {}
    PurchaseRecovery(const PurchaseRecovery&) = delete;
    PurchaseRecovery& operator=(const PurchaseRecovery&) = delete;

    void VerifyUnfulfilledPayment(PurchaseResult cb, const std::string& productId);

    // A store purchase no flow waits for: prepared and journalled pending.
    void PrepareOrphanPendingPurchase(const StoreProduct& product, const std::string& productId);
    // The store purchase goes into the product's entry, pending; announced
    // when `announce`. An entry that holds another transaction keeps it and
    // the purchase waits.
    void RecordOrphan(const StoreProduct& product, const std::string& productId, bool announce);
    // Orphans that wait for the open entry of their product to finish.
    void ResumeWaitingOrphan(const std::string& storeProductId);
    // Drops the FULFILLED entries whose transaction the store no longer holds.
    void SettleFulfilledEntries();

private:
    using Flow = PurchaseFlow::Flow;
    using Prepare = PurchaseFlow::Prepare;
    using PrepareFor = PurchaseFlow::PrepareFor;

    void ReprepareAndVerifyUnfulfilledPayment(const std::shared_ptr<UnfulfilledPayment>& entry, Flow flow);

    StoreSession& _session;
    UnfulfilledPayments& unfulfilledPayments;
    PurchaseFlow& _purchases;

    struct WaitingOrphan {
        StoreProduct purchase;
        std::string productId;  // the game's
    };
    std::map<std::string, WaitingOrphan> _waitingOrphans;  // by store id
};

}  // namespace DadodeZOZ::InAppPurchasing
