#pragma once
// UnfulfilledPayments: the purchase journal. It records every store purchase
// the backend has not fulfilled yet, so that a purchase survives a crash, a
// lost connection or a restart between the store's charge and the store's
// confirm. The purchase flow writes each step here before it takes the
// outside step that depends on it, and recovery reads it back.
//
// Entries are keyed by the store product id (the caller maps game ids), at
// most one per store product, enumerated in insertion order; an entry that is
// replaced keeps its place.
//
// Commits. Every change below is committed to the preferences store at once
// (one Prefs::Save, which is one SQLite transaction) and answers how that
// went, so the flow can stop before an outside step whose record did not
// reach the disk:
//   Committed  the change is in memory and on disk;
//   Failed     the change is not on disk. When the store did not commit
//              (it logged why), the change stays in memory and reaches the
//              disk with the next commit that succeeds; when the journal's
//              text could not even be made (text that is not UTF-8), the
//              change is undone in memory, so it never blocks a later one;
//   Refused    the change does not apply to the entry as it stands (no entry,
//              a status the step cannot follow, another transaction's
//              receipt in the way, a journal at its cap); nothing changed,
//              nothing was written.
// The life of an entry:
//   Prepared -> PREPARED -> MarkBeforeVerified -> BEFORE_VERIFIED
//            -> MarkVerified -> VERIFIED -> MarkFulfilled -> FULFILLED
//            -> RemoveConfirmed (after the store's confirm) -> gone.
// A fulfilled entry stays, marked FULFILLED, until the store confirmed the
// transaction, so a restart confirms it without fulfilling it again. A
// VERIFIED entry never goes back to verification, so a verified purchase's
// revenue (committed with the VERIFIED mark, MarkVerified) is counted once.
//
// Revenue the player record could not take when the verify answered stays
// in its entry ("revenue") until the record takes it (RevenueTaken, in one
// commit with the record). An entry that would leave the journal before
// then stays for its revenue alone: FULFILLED, without transaction, receipt
// or user data, not pending; an entry made for the product later takes that
// revenue over.
//
// Stored form: the key "unfulfilled_payments" holds AesGcmCipher text mode
// (AesGcmCipher::EncryptString) of one JSON object: store product id ->
// {"PaymentId", "ProductId", "TransactionId", "Status" (number), "Receipt",
// "UserData", "pending"[, "revenue": {"count", "cents", "lastTime"}]}, in
// this order; null string members read as "", "revenue" is written only
// while an entry holds revenue. A stored journal that does not decipher or
// does not read (another password, truncated, altered, malformed JSON, an
// unknown status) is kept aside under "unfulfilled_payments.Unreadable"
// (".2", ".3", ... when that key is taken) before anything else is written,
// and the entries read before the fault stay; other keys of the store are
// never touched.
//
// Size: at most maxEntries entries, one per store product, far more than any
// catalogue sells. A stored journal with more is read up to the cap, in its
// order, and kept aside whole under "unfulfilled_payments.Overflow" (".2",
// ...); a change that would add an entry past the cap is refused. Loading
// is linear in the stored entries.
//
// Logging: entry counts, product ids, payment ids and reasons only; never a
// receipt, a transaction id, user data or the journal's text.
//
// Threading: main thread only (store callbacks, timers and backend answers
// all run there); no lock.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/UnfulfilledPayment.h"

namespace DadodeZOZ::InAppPurchasing {

enum class JournalCommit { Committed, Failed, Refused };

class UnfulfilledPayments {
public:
    static constexpr std::string_view prefsKey = "unfulfilled_payments";
    static constexpr std::string_view unreadableKey = "unfulfilled_payments.Unreadable";
    static constexpr std::string_view overflowKey = "unfulfilled_payments.Overflow";
    static constexpr std::size_t maxEntries = 1000;

    // Reads the stored journal into memory: each stored entry replaces the
    // entry of the same store product; entries only in memory stay. Never
    // throws; an unreadable journal is kept aside (see above).
    void Load();
    // Writes the whole journal and commits it.
    [[nodiscard]] JournalCommit Save();

    // A backend prepare answered: a fresh PREPARED entry (empty transaction
    // and receipt, not pending) replaces the product's entry. Refused while
    // that entry holds a store receipt: the charged purchase would be lost.
    [[nodiscard]] JournalCommit Prepared(const std::string& storeProductId, const std::string& paymentId,
                                         const std::string& productId, const std::string& userData);
    // A re-prepare answered: a fresh PREPARED, pending entry that keeps the
    // old transaction id and receipt. Refused without an entry, and for a
    // VERIFIED or FULFILLED one (its verification is done).
    [[nodiscard]] JournalCommit RePrepared(const std::string& storeProductId, const std::string& paymentId,
                                           const std::string& productId, const std::string& userData);
    // The store delivered a purchase that no flow is buying now (an orphan
    // or a redelivery): the entry takes the game id, transaction id and
    // receipt and becomes pending; without an entry a new PREPARED one with
    // no payment id is made. Refused while the entry holds another
    // transaction: that one waits until its entry is finished.
    [[nodiscard]] JournalCommit StorePurchaseDelivered(const std::string& storeProductId, const std::string& productId,
                                                       const std::string& transactionId, const std::string& receipt);
    // Verification starts: the entry (PREPARED or BEFORE_VERIFIED, with no
    // or the same transaction) takes the transaction id and receipt and
    // becomes BEFORE_VERIFIED.
    [[nodiscard]] JournalCommit MarkBeforeVerified(const std::string& storeProductId, const std::string& transactionId,
                                                   const std::string& receipt);
    // Verification of `transactionId` succeeded: BEFORE_VERIFIED ->
    // VERIFIED; refused for an entry of another transaction. The entry keeps
    // `revenue` when given (the record could not take it now).
    // `alsoInThisCommit` writes other keys of the preferences store without
    // committing them (the save's record holding the purchase's revenue);
    // they reach the disk in the same transaction as the mark, or neither
    // does. When the journal's text cannot be made, the mark is undone and
    // nothing is staged; an exception from `alsoInThisCommit` undoes the mark
    // and reaches the caller.
    [[nodiscard]] JournalCommit MarkVerified(const std::string& storeProductId, const std::string& transactionId,
                                             std::optional<Revenue> revenue = std::nullopt,
                                             const std::function<void()>& alsoInThisCommit = {});
    // The backend says the store purchase's payment `paymentId` is verified
    // (`status` VERIFIED) or fulfilled (FULFILLED) already, though the
    // journal had lost it: a fresh entry of that status, pending, replaces
    // the product's entry. Refused while the entry holds another
    // transaction's receipt, and for any other status.
    [[nodiscard]] JournalCommit Recovered(const std::string& storeProductId, const std::string& paymentId,
                                          const std::string& productId, const std::string& transactionId,
                                          const std::string& receipt, PaymentStatus status);
    // The player record took the entry's revenue: it goes from the entry (and
    // an entry kept for it alone leaves), in one commit with what
    // `alsoInThisCommit` stages (the record). Refused when the entry holds no
    // revenue. An exception from `alsoInThisCommit` undoes it and reaches the
    // caller.
    [[nodiscard]] JournalCommit RevenueTaken(const std::string& storeProductId,
                                             const std::function<void()>& alsoInThisCommit);
    // The backend fulfilled the purchase: VERIFIED -> FULFILLED.
    [[nodiscard]] JournalCommit MarkFulfilled(const std::string& storeProductId);
    // The store confirmed the transaction: a FULFILLED entry goes (or stays
    // for its revenue alone).
    [[nodiscard]] JournalCommit RemoveConfirmed(const std::string& storeProductId);
    // A step failed and waits for the game logic: the entry becomes pending
    // (never back to not pending).
    [[nodiscard]] JournalCommit MarkPending(const std::string& storeProductId);
    // Removes the entry whatever its status (an entry holding revenue stays
    // for it alone), with a warning naming `reason`. Refused for an empty id
    // or a product without an entry.
    [[nodiscard]] JournalCommit Clear(const std::string& storeProductId, const std::string& reason);
    // Replaces the entry's payment id. An empty id or payment id is logged
    // as an error; it, a product without an entry and the entry's current
    // payment id change nothing (Refused).
    [[nodiscard]] JournalCommit SetPaymentId(const std::string& storeProductId, const std::string& paymentId);

    // True when the entry is PREPARED, BEFORE_VERIFIED or VERIFIED and holds
    // a receipt.
    bool IsProductAlreadyOwned(const std::string& storeProductId) const;
    // The entry's user data when the entry was written for `productId`
    // (ordinal comparison); "" otherwise.
    std::string GetUserData(const std::string& storeProductId, const std::string& productId) const;
    // The first pending entry in enumeration order, or none.
    std::shared_ptr<UnfulfilledPayment> CheckPendingPurchase() const;
    // The timer's tick: dispatches UnfulfilledPaymentPending for the first
    // pending entry, if any.
    void AnnouncePending() const;

    // An entry left only for revenue the player record has not taken.
    static bool KeptForRevenue(const UnfulfilledPayment& entry);
    // The store products whose entries hold revenue, in enumeration order.
    std::vector<std::string> WithRevenue() const;

    std::shared_ptr<UnfulfilledPayment> Find(const std::string& storeProductId) const;
    std::size_t Count() const { return _entries.size(); }
    const std::vector<std::pair<std::string, std::shared_ptr<UnfulfilledPayment>>>& Entries() const { return _entries; }

    // The JSON text of the stored form (before encipherment).
    std::string ToJson() const;

private:
    using Entry = std::pair<std::string, std::shared_ptr<UnfulfilledPayment>>;
    // How one entry stood before a change, to undo it.
    struct Before {
        std::string storeProductId;
        std::size_t position = 0;
        std::shared_ptr<UnfulfilledPayment> entry;  // none: there was none
        UnfulfilledPayment value;
    };

    Entry* Slot(const std::string& storeProductId);
    Before Remember(const std::string& storeProductId);
    void Undo(const Before& before);
    // Sets the entry in place, or appends it.
    void Put(const std::string& storeProductId, UnfulfilledPayment entry);
    // Put for a change that makes the product's entry anew: the new entry
    // takes over the revenue the old one still holds. False (nothing done)
    // for a new product past the cap.
    bool Renew(const std::string& storeProductId, UnfulfilledPayment entry);
    // Removes the entry, or leaves it for its revenue alone.
    void Remove(const std::string& storeProductId);
    // Stores the journal and, when given, the other staged keys, in one
    // commit. When the journal's text cannot be made, or `alsoInThisCommit`
    // throws, the change is undone (`before`, when given) and nothing is
    // staged; the exception reaches the caller.
    JournalCommit Commit(const Before* before, const std::function<void()>& alsoInThisCommit = {});
    // Moves a stored journal aside under `key` (numbered when taken), with
    // what was read of it stored in its place; answers the key it went to.
    std::string KeepAside(std::string_view key, const std::string& stored);

    std::vector<Entry> _entries;
};

}  // namespace DadodeZOZ::InAppPurchasing
