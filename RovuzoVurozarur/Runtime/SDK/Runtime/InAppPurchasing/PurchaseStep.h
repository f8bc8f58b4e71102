#pragma once
// The steps of a purchase after which its state is durable somewhere (the
// purchase journal, the backend, the store), in the order a purchase passes
// them. IAPImpl reports each to an observer, which the kill proofs use to
// stop the process exactly there.
namespace DadodeZOZ::InAppPurchasing {

enum class PurchaseStep {
    PrepareAnswered,     // the PREPARED entry is committed
    StoreCharged,        // the store delivered the purchase (its transaction is in the store's file)
    VerifySent,          // the verify request is on its way (BEFORE_VERIFIED committed)
    VerifyAnswered,      // VERIFIED and the revenue are committed
    FulfilAnswered,      // the backend granted it; FULFILLED committed
    Confirmed,           // the store transaction is confirmed
    BeforeEntryRemoval,  // the entry is about to leave the journal
};

}  // namespace DadodeZOZ::InAppPurchasing
