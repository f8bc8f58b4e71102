/*
 * Keeps an ordered list of unfinished store purchases, one entry per store product id; each commit
 * writes the whole list to Prefs as enciphered JSON. A changing method checks the entry's state
 * and answers Refused when it does not fit, takes a Before snapshot, edits, and ends in Commit,
 * which puts the snapshot back when the text cannot be produced. The usual path is Prepared,
 * StorePurchaseDelivered, MarkBeforeVerified, MarkVerified, MarkFulfilled, RemoveConfirmed.
 * Revenue stays with its entry through replacement and removal until RevenueTaken clears it. Load
 * merges the stored text into the same list.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/UnfulfilledPayments.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <unordered_set>

#include "Engine/Console/Console.h"
#include "Engine/Prefs/Prefs.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/EventBus.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/AesGcmCipher.h"

namespace DadodeZOZ::InAppPurchasing {

namespace {

using Engine::Console;
using Engine::Prefs;
// Entries are written with their members in order; the journal is read into
// maps, so that one of many entries parses in n log n, with the order taken
// in a second pass (KeyOrder). An ordered object, or a parser callback, costs
// a scan of the entries read so far for every entry.
using Json = nlohmann::ordered_json;
using Parsed = nlohmann::json;

// The member names of the top-level object, in the text's order.
class KeyOrder : public nlohmann::json_sax<Parsed> {
public:
    std::vector<std::string> keys;

    bool key(string_t& name) override {
        // The top-level object has already raised the depth to 1 when its names arrive. For
        // {"a":{"Status":0}} only "a" is kept, because "Status" comes at depth 2.
        if (_depth == 1) keys.push_back(name);
        return true;
    }
    // The comma expression changes the depth and still returns true, which tells the parser to go
    // on. Arrays count as well, so that an object inside one is never taken for the top level.
    bool start_object(std::size_t) override { return ++_depth, true; }
    bool end_object() override { return --_depth, true; }
    bool start_array(std::size_t) override { return ++_depth, true; }
    bool end_array() override { return --_depth, true; }
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    int _depth = 0;
};

// Upper bound for a stored status; a status added after FULFILLED must move this bound, or Load
// rejects the entries that carry it.
constexpr int HighestStatus = static_cast<int>(PaymentStatus::FULFILLED);

// Raised for a stored entry that does not fit the record; carries no content.
struct UnreadableEntry : std::exception {
    const char* what() const noexcept override { return "an entry does not fit the record"; }
};

// An absent or null member reads as empty text, so an entry lacking a text member still loads; a
// member of another type makes the whole entry unreadable.
std::string TextMember(const Parsed& entry, const char* name) {
    const auto member = entry.find(name);
    if (member == entry.end() || member->is_null()) return {};
    if (!member->is_string()) throw UnreadableEntry();
    return member->get<std::string>();
}

// Unlike the text members, a count must be present. The parser marks only non-negative whole
// numbers as unsigned, so -1 and 1.5 are rejected, and so is a value too large for T: 4294967296
// does not fit the 32-bit count.
template <class T>
T CountMember(const Parsed& object, const char* name) {
    const auto member = object.find(name);
    if (member == object.end() || !member->is_number_unsigned()) throw UnreadableEntry();
    const auto value = member->get<std::uint64_t>();
    if (value > std::numeric_limits<T>::max()) throw UnreadableEntry();
    return static_cast<T>(value);
}

// Absent or null means no revenue is waiting. A revenue object that is there must be complete,
// since a partly read one would put wrong sums into the player record.
std::optional<Revenue> RevenueMember(const Parsed& entry) {
    const auto member = entry.find("revenue");
    if (member == entry.end() || member->is_null()) return std::nullopt;
    if (!member->is_object()) throw UnreadableEntry();
    return Revenue{CountMember<std::uint32_t>(*member, "count"), CountMember<std::uint64_t>(*member, "cents"),
                   CountMember<std::uint64_t>(*member, "lastTime")};
}

UnfulfilledPayment EntryFromJson(const Parsed& entry) {
    if (!entry.is_object()) throw UnreadableEntry();
    UnfulfilledPayment payment;
    payment.PaymentId = TextMember(entry, "PaymentId");
    payment.ProductId = TextMember(entry, "ProductId");
    payment.TransactionId = TextMember(entry, "TransactionId");
    // A missing status leaves the default, PREPARED.
    if (const auto status = entry.find("Status"); status != entry.end()) {
        if (!status->is_number_integer()) throw UnreadableEntry();
        const auto value = status->get<long long>();
        // The range is checked before the cast, so that no value outside the enumeration gets into
        // the status comparisons of the methods below.
        if (value < 0 || value > HighestStatus) throw UnreadableEntry();
        payment.Status = static_cast<PaymentStatus>(value);
    }
    payment.Receipt = TextMember(entry, "Receipt");
    payment.UserData = TextMember(entry, "UserData");
    if (const auto pending = entry.find("pending"); pending != entry.end()) {
        if (!pending->is_boolean()) throw UnreadableEntry();
        payment.pending = pending->get<bool>();
    }
    payment.revenue = RevenueMember(entry);
    return payment;
}

// The two states in which no verification result has been recorded yet; only these let an entry be
// prepared again or marked BEFORE_VERIFIED.
bool AwaitsVerification(PaymentStatus status) {
    return status == PaymentStatus::PREPARED || status == PaymentStatus::BEFORE_VERIFIED;
}

// Another transaction's receipt is in the way of `transactionId`.
bool HoldsOtherTransaction(const UnfulfilledPayment& entry, const std::string& transactionId) {
    // An entry without a transaction id is free for any transaction. With "T1" stored, "T1" may
    // come again but "T2" is held off.
    return !entry.TransactionId.empty() && entry.TransactionId != transactionId;
}

// A PREPARED entry as a prepare answer makes it.
UnfulfilledPayment NewEntry(const std::string& paymentId, const std::string& productId, const std::string& userData) {
    UnfulfilledPayment entry;
    entry.PaymentId = paymentId;
    entry.ProductId = productId;
    entry.UserData = userData;
    return entry;
}

// With one side missing, the other is the answer; with both, they are summed, so revenue from an
// earlier purchase of the same product is not lost when a later one is verified.
std::optional<Revenue> Added(const std::optional<Revenue>& held, const std::optional<Revenue>& more) {
    if (!held || !more) return held ? held : more;
    return *held + *more;
}

}  // namespace

Revenue Revenue::operator+(const Revenue& other) const {
    // Counts and cents add up while the time is the later of the two: {1, 499, 10} and {1, 999,
    // 20} give {2, 1498, 20}.
    return {count + other.count, cents + other.cents, std::max(lastTime, other.lastTime)};
}

// ---- stored form ----

// Entry by entry: an ordered object would search its members for every one.
std::string UnfulfilledPayments::ToJson() const {
    std::string journal = "{";
    for (const auto& [id, payment] : _entries) {
        // The status goes out as its number, which EntryFromJson checks against HighestStatus.
        // Member names here and there must stay the same.
        Json entry{{"PaymentId", payment->PaymentId},
                   {"ProductId", payment->ProductId},
                   {"TransactionId", payment->TransactionId},
                   {"Status", static_cast<int>(payment->Status)},
                   {"Receipt", payment->Receipt},
                   {"UserData", payment->UserData},
                   {"pending", payment->pending}};
        // Written only when present; RevenueMember reads the missing member back as none.
        if (const auto& revenue = payment->revenue)
            entry["revenue"] = {{"count", revenue->count}, {"cents", revenue->cents}, {"lastTime", revenue->lastTime}};
        // A length above 1 means that an entry already follows the opening brace, so a comma is
        // due.
        if (journal.size() > 1) journal += ',';
        // Dumping the id as a JSON value quotes and escapes it. dump() throws on text that is not
        // valid UTF-8, which Commit and KeepAside catch.
        journal += Json(id).dump() + ':' + entry.dump();
    }
    return journal + '}';
}

// Adds to the entries already in memory instead of clearing them: a stored entry with a known id
// replaces that one in its place, the others are appended in the text's order. Whenever the text
// cannot be read in full, the stored original is set aside under another key before the method
// returns.
void UnfulfilledPayments::Load() {
    const std::string key(prefsKey);
    if (!Prefs::HasKey(key)) return;
    const std::string stored = Prefs::GetString(key);
    std::string text;
    try {
        text = Save::AesGcmCipher::DecryptString(stored);
    } catch (const std::exception&) {
        Console::Error("IAPManager: LoadUnfulfilledPayments : the stored journal does not decipher; kept aside as " +
                       KeepAside(unreadableKey, stored));
        return;
    }
    if (text.empty()) return;

    // Parse errors quote the text around the fault, which may be a receipt:
    // only the error's number is logged.
    const Parsed journal = Parsed::parse(text, nullptr, false);
    if (journal.is_discarded() || !journal.is_object()) {
        Console::Error("IAPManager: LoadUnfulfilledPayments : the stored journal is not a JSON object; kept aside as " +
                       KeepAside(unreadableKey, stored));
        return;
    }
    Console::Error("IAPManager: LoadUnfulfilledPayments : " + std::to_string(journal.size()));
    KeyOrder order;
    // The second pass over the same text, which the first has already found to be valid JSON.
    Parsed::sax_parse(text, &order);
    // Maps an id to its index in _entries, which saves a scan of the list for each id read. It
    // must be kept in step with every append below.
    std::unordered_map<std::string, std::size_t> position;
    for (std::size_t i = 0; i < _entries.size(); ++i) position.emplace(_entries[i].first, i);
    std::unordered_set<std::string> read;
    for (const std::string& id : order.keys) {
        if (!read.insert(id).second) continue;  // a member written twice: the parser kept its last value
        const auto found = position.find(id);
        // The limit stops only ids that would add an entry; one already held can still be replaced
        // when the list is full.
        if (found == position.end() && _entries.size() >= maxEntries) {
            Console::Error("IAPManager: LoadUnfulfilledPayments : more entries than " + std::to_string(maxEntries) +
                           "; the first are read, the stored journal is kept aside as " +
                           KeepAside(overflowKey, stored));
            return;
        }
        std::shared_ptr<UnfulfilledPayment> payment;
        try {
            payment = std::make_shared<UnfulfilledPayment>(EntryFromJson(journal.at(id)));
        } catch (const UnreadableEntry& error) {
            Console::Error(std::string("IAPManager: LoadUnfulfilledPayments : ") + error.what() +
                           "; the entries read so far stay, the stored journal is kept aside as " +
                           KeepAside(unreadableKey, stored));
            return;
        }
        if (found != position.end()) {
            _entries[found->second].second = std::move(payment);
        } else {
            // Recorded before the append, while the size still equals the index the new entry will
            // get.
            position.emplace(id, _entries.size());
            _entries.emplace_back(id, std::move(payment));
        }
    }
}

// Stores the original text under the first free name and returns that name for the log. With "k"
// and "k.2" taken it becomes "k.3", so an earlier set-aside journal is not overwritten.
std::string UnfulfilledPayments::KeepAside(std::string_view key, const std::string& stored) {
    std::string aside(key);
    for (int n = 2; Prefs::HasKey(aside); ++n) aside = std::string(key) + "." + std::to_string(n);
    Prefs::SetString(aside, stored);
    // What was read takes the stored journal's place in the same commit, so
    // a kill now loses none of it; with nothing read the key goes, and a
    // second load does not set the journal aside again.
    std::string readable;
    if (!_entries.empty()) {
        try {
            // Enciphers the entries in memory, which are those read before the fault and any that
            // were there before Load.
            readable = Save::AesGcmCipher::EncryptString(ToJson());
        } catch (const std::exception&) {
            // An empty text selects the deletion below; the original is already stored under the
            // name set aside.
            readable.clear();
        }
    }
    if (readable.empty())
        Prefs::DeleteKey(std::string(prefsKey));
    else
        Prefs::SetString(std::string(prefsKey), readable);
    if (!Prefs::Save())
        Console::Error("IAPManager: LoadUnfulfilledPayments : keeping the stored journal aside is not committed yet");
    return aside;
}

// Without a snapshot there is nothing to put back, so a failure leaves the entries as they are.
JournalCommit UnfulfilledPayments::Save() { return Commit(nullptr); }

// The steps are ordered by what can still be taken back. Serialising and enciphering come first,
// while only memory has changed; then the caller's own writes; then the journal text; and one
// Prefs::Save for both. Callers must take the snapshot before their first edit.
JournalCommit UnfulfilledPayments::Commit(const Before* before, const std::function<void()>& alsoInThisCommit) {
    const auto undo = [&] {
        if (before) Undo(*before);
    };
    std::string text;
    try {
        text = ToJson();
    } catch (const nlohmann::json::exception&) {  // its message would quote the bytes
        undo();
        Console::Error(
            "IAPManager: SaveUnfulfilledPayments : cannot encipher the journal: a text is not valid UTF-8; the change "
            "is undone");
        return JournalCommit::Failed;
    }
    std::string stored;
    try {
        stored = Save::AesGcmCipher::EncryptString(text);
    } catch (const std::exception& error) {
        undo();
        Console::Error(std::string("IAPManager: SaveUnfulfilledPayments : cannot encipher the journal: ") +
                       error.what() + "; the change is undone");
        return JournalCommit::Failed;
    }
    // Runs only once the enciphered text is ready, so an enciphering failure cannot leave the
    // caller's part done without the journal's.
    if (alsoInThisCommit) {
        try {
            alsoInThisCommit();  // when it throws, nothing of the journal is staged
        } catch (...) {
            undo();
            // The exception goes on to the caller after the journal is back in its earlier state.
            throw;
        }
    }
    const std::string count = std::to_string(_entries.size());
    Prefs::SetString(std::string(prefsKey), stored);
    // Nothing is undone at this point, unlike in the failures above: the new text is already set
    // in Prefs, and the entries in memory go on matching it.
    if (!Prefs::Save()) {
        Console::Error("IAPManager: SaveUnfulfilledPayments : " + count + " entries not committed");
        return JournalCommit::Failed;
    }
    Console::Info("IAPManager: SaveUnfulfilledPayments : " + count);
    return JournalCommit::Committed;
}

// ---- entries ----

UnfulfilledPayments::Entry* UnfulfilledPayments::Slot(const std::string& storeProductId) {
    for (auto& entry : _entries)
        if (entry.first == storeProductId) return &entry;
    return nullptr;
}

// Shares the entry itself: edits through the answer change the journal, and the object outlives
// its removal from the list.
std::shared_ptr<UnfulfilledPayment> UnfulfilledPayments::Find(const std::string& storeProductId) const {
    for (const auto& [id, payment] : _entries)
        if (id == storeProductId) return payment;
    return nullptr;
}

// Keeps both the pointer and a copy of the value, because some methods edit the entry in place and
// others replace the object. For an unknown id the entry stays null, which tells Undo that the
// slot did not exist.
UnfulfilledPayments::Before UnfulfilledPayments::Remember(const std::string& storeProductId) {
    Before before{storeProductId, _entries.size(), nullptr, {}};
    for (std::size_t i = 0; i < _entries.size(); ++i)
        if (_entries[i].first == storeProductId) {
            before.position = i;
            before.entry = _entries[i].second;
            before.value = *before.entry;
        }
    return before;
}

void UnfulfilledPayments::Undo(const Before& before) {
    // Drops whatever the change left under this id; for an id that was new, that is the whole
    // undo.
    std::erase_if(_entries, [&](const Entry& slot) { return slot.first == before.storeProductId; });
    if (!before.entry) return;
    // The same object (an announcement may hold it), as it was, where it was.
    *before.entry = before.value;
    // With A, B, C and B removed, the stored position is 1, and inserting there in A, C restores
    // A, B, C. The min keeps the iterator within the list.
    const auto at = _entries.begin() + static_cast<std::ptrdiff_t>(std::min(before.position, _entries.size()));
    _entries.insert(at, {before.storeProductId, before.entry});
}

// Makes a new object, so a holder of the replaced entry keeps the old values. A known id keeps its
// place in the order, which decides what CheckPendingPurchase finds first.
void UnfulfilledPayments::Put(const std::string& storeProductId, UnfulfilledPayment entry) {
    auto payment = std::make_shared<UnfulfilledPayment>(std::move(entry));
    if (Entry* slot = Slot(storeProductId))
        slot->second = std::move(payment);
    else
        _entries.emplace_back(storeProductId, std::move(payment));
}

// Replaces or adds an entry and carries over revenue still waiting in the old one. The limit
// applies only to new ids, and false means that nothing was changed.
bool UnfulfilledPayments::Renew(const std::string& storeProductId, UnfulfilledPayment entry) {
    if (const auto old = Find(storeProductId)) {
        entry.revenue = Added(old->revenue, entry.revenue);
    } else if (_entries.size() >= maxEntries) {
        Console::Error("IAPManager: the journal holds " + std::to_string(maxEntries) +
                       " entries already; mappedProductId = " + storeProductId + " is not taken");
        return false;
    }
    Put(storeProductId, std::move(entry));
    return true;
}

// An entry without revenue is erased. One with revenue is cut down to a remainder that keeps its
// ids and the revenue, in the form KeptForRevenue recognises.
void UnfulfilledPayments::Remove(const std::string& storeProductId) {
    const auto entry = Find(storeProductId);
    if (!entry) return;
    if (!entry->revenue) {
        std::erase_if(_entries, [&](const Entry& slot) { return slot.first == storeProductId; });
        return;
    }
    // Finished but for the revenue the record has not taken.
    entry->Status = PaymentStatus::FULFILLED;
    entry->TransactionId.clear();
    entry->Receipt.clear();
    entry->UserData.clear();
    entry->pending = false;
}

bool UnfulfilledPayments::KeptForRevenue(const UnfulfilledPayment& entry) {
    // The empty receipt tells the remainder left by Remove from a fulfilled purchase that still
    // has its receipt and waits for RemoveConfirmed.
    return entry.revenue && entry.Status == PaymentStatus::FULFILLED && entry.Receipt.empty();
}

// Answers copies of the ids, so a caller can walk them while RevenueTaken erases entries.
std::vector<std::string> UnfulfilledPayments::WithRevenue() const {
    std::vector<std::string> ids;
    for (const auto& [id, payment] : _entries)
        if (payment->revenue) ids.push_back(id);
    return ids;
}

JournalCommit UnfulfilledPayments::Prepared(const std::string& storeProductId, const std::string& paymentId,
                                            const std::string& productId, const std::string& userData) {
    // A receipt means the store has delivered a purchase, and a new prepare would overwrite it. An
    // entry without one, be it an earlier prepare or a remainder kept for revenue, may be
    // replaced.
    if (const auto old = Find(storeProductId); old && !old->Receipt.empty()) {
        Console::Warning("IAPManager: prepare of mappedProductId = " + storeProductId +
                         " refused: its store purchase is not finished");
        return JournalCommit::Refused;
    }
    const Before before = Remember(storeProductId);
    if (!Renew(storeProductId, NewEntry(paymentId, productId, userData))) return JournalCommit::Refused;
    return Commit(&before);
}

JournalCommit UnfulfilledPayments::RePrepared(const std::string& storeProductId, const std::string& paymentId,
                                              const std::string& productId, const std::string& userData) {
    // Gives a purchase that is not verified yet a new payment id while keeping its transaction and
    // receipt. The status returns to PREPARED, so MarkBeforeVerified has to run again before
    // MarkVerified accepts it.
    const auto old = Find(storeProductId);
    if (!old || !AwaitsVerification(old->Status)) return JournalCommit::Refused;
    UnfulfilledPayment fresh = NewEntry(paymentId, productId, userData);
    fresh.TransactionId = old->TransactionId;
    fresh.Receipt = old->Receipt;
    fresh.pending = true;
    const Before before = Remember(storeProductId);
    (void)Renew(storeProductId, std::move(fresh));
    return Commit(&before);
}

JournalCommit UnfulfilledPayments::StorePurchaseDelivered(const std::string& storeProductId,
                                                          const std::string& productId,
                                                          const std::string& transactionId,
                                                          const std::string& receipt) {
    const auto entry = Find(storeProductId);
    const Before before = Remember(storeProductId);
    // A remainder kept for revenue counts as no entry: the delivery becomes an orphan with an
    // empty payment id, and Renew moves the waiting revenue into it.
    if (!entry || KeptForRevenue(*entry)) {
        UnfulfilledPayment orphan = NewEntry("", productId, "");
        orphan.TransactionId = transactionId;
        orphan.Receipt = receipt;
        orphan.pending = true;
        if (!Renew(storeProductId, std::move(orphan))) return JournalCommit::Refused;
        return Commit(&before);
    }
    // One product id holds one transaction at a time; accepting a second would lose the receipt of
    // the first.
    if (HoldsOtherTransaction(*entry, transactionId)) {
        Console::Warning("IAPManager: a store purchase of mappedProductId = " + storeProductId +
                         " waits until the open entry of that product is finished");
        return JournalCommit::Refused;
    }
    if (entry->Receipt.empty()) Console::Info("IAPManager: 新补单 " + productId);
    // Status and payment id are left alone, so the same transaction delivered again does not set a
    // verified entry back.
    entry->ProductId = productId;
    entry->TransactionId = transactionId;
    entry->Receipt = receipt;
    entry->pending = true;
    return Commit(&before);
}

JournalCommit UnfulfilledPayments::MarkBeforeVerified(const std::string& storeProductId,
                                                      const std::string& transactionId, const std::string& receipt) {
    const auto entry = Find(storeProductId);
    // BEFORE_VERIFIED is accepted as well, so a verification of the same transaction can be
    // started again.
    if (!entry || !AwaitsVerification(entry->Status) || HoldsOtherTransaction(*entry, transactionId))
        return JournalCommit::Refused;
    const Before before = Remember(storeProductId);
    entry->TransactionId = transactionId;
    entry->Receipt = receipt;
    entry->Status = PaymentStatus::BEFORE_VERIFIED;
    return Commit(&before);
}

JournalCommit UnfulfilledPayments::MarkVerified(const std::string& storeProductId, const std::string& transactionId,
                                                std::optional<Revenue> revenue,
                                                const std::function<void()>& alsoInThisCommit) {
    const auto entry = Find(storeProductId);
    // The status must be exactly BEFORE_VERIFIED, so a repeated answer for an entry already
    // VERIFIED is refused and its revenue is not added twice. The transaction id keeps an answer
    // for one purchase from marking another.
    if (!entry || entry->Status != PaymentStatus::BEFORE_VERIFIED || entry->TransactionId != transactionId)
        return JournalCommit::Refused;
    const Before before = Remember(storeProductId);
    entry->Status = PaymentStatus::VERIFIED;
    entry->revenue = Added(entry->revenue, revenue);
    // The mark never goes to the store without what belongs in its commit.
    return Commit(&before, alsoInThisCommit);
}

// Enters a purchase directly as VERIFIED or FULFILLED, past the earlier steps, with empty user
// data. An entry of the same transaction is replaced, and so is one that has no receipt.
JournalCommit UnfulfilledPayments::Recovered(const std::string& storeProductId, const std::string& paymentId,
                                             const std::string& productId, const std::string& transactionId,
                                             const std::string& receipt, PaymentStatus status) {
    // Any other status would have to pass through the methods that check the verification steps.
    if (status != PaymentStatus::VERIFIED && status != PaymentStatus::FULFILLED) return JournalCommit::Refused;
    if (const auto old = Find(storeProductId); old && !old->Receipt.empty() && old->TransactionId != transactionId) {
        Console::Warning("IAPManager: a store purchase of mappedProductId = " + storeProductId +
                         " waits until the open entry of that product is finished");
        return JournalCommit::Refused;
    }
    UnfulfilledPayment fresh = NewEntry(paymentId, productId, "");
    fresh.TransactionId = transactionId;
    fresh.Receipt = receipt;
    fresh.Status = status;
    fresh.pending = true;
    const Before before = Remember(storeProductId);
    if (!Renew(storeProductId, std::move(fresh))) return JournalCommit::Refused;
    return Commit(&before);
}

JournalCommit UnfulfilledPayments::RevenueTaken(const std::string& storeProductId,
                                                const std::function<void()>& alsoInThisCommit) {
    const auto entry = Find(storeProductId);
    if (!entry || !entry->revenue) return JournalCommit::Refused;
    const Before before = Remember(storeProductId);
    // Must be read before the reset, since KeptForRevenue answers false once the revenue is gone
    // and the remainder would then stay in the list for good.
    const bool alone = KeptForRevenue(*entry);
    entry->revenue.reset();
    // An entry that is still in progress stays and only loses its revenue.
    if (alone) std::erase_if(_entries, [&](const Entry& slot) { return slot.first == storeProductId; });
    return Commit(&before, alsoInThisCommit);
}

JournalCommit UnfulfilledPayments::MarkFulfilled(const std::string& storeProductId) {
    const auto entry = Find(storeProductId);
    // Only a verified purchase can become fulfilled; a second call finds FULFILLED and is refused
    // without another write.
    if (!entry || entry->Status != PaymentStatus::VERIFIED) return JournalCommit::Refused;
    const Before before = Remember(storeProductId);
    entry->Status = PaymentStatus::FULFILLED;
    return Commit(&before);
}

JournalCommit UnfulfilledPayments::RemoveConfirmed(const std::string& storeProductId) {
    const auto entry = Find(storeProductId);
    // A remainder kept for revenue is also FULFILLED but has been through removal already; only
    // RevenueTaken ends it.
    if (!entry || entry->Status != PaymentStatus::FULFILLED || KeptForRevenue(*entry)) return JournalCommit::Refused;
    const Before before = Remember(storeProductId);
    Remove(storeProductId);
    Console::Info("IAPManager: confirmed fulfilled payment mappedProductId = " + storeProductId);
    return Commit(&before);
}

JournalCommit UnfulfilledPayments::MarkPending(const std::string& storeProductId) {
    const auto entry = Find(storeProductId);
    // Any status is accepted; the flag alone makes the entry visible to CheckPendingPurchase.
    if (!entry) return JournalCommit::Refused;
    const Before before = Remember(storeProductId);
    entry->pending = true;
    return Commit(&before);
}

// Drops an entry whatever its status, yet revenue waiting in it survives, because Remove then
// leaves the remainder.
JournalCommit UnfulfilledPayments::Clear(const std::string& storeProductId, const std::string& reason) {
    if (storeProductId.empty() || !Find(storeProductId)) return JournalCommit::Refused;
    const Before before = Remember(storeProductId);
    Remove(storeProductId);
    const JournalCommit commit = Commit(&before);
    Console::Warning("IAPManager: cleared unfulfilled payment mappedProductId = " + storeProductId +
                     ", reason: " + reason);
    return commit;
}

JournalCommit UnfulfilledPayments::SetPaymentId(const std::string& storeProductId, const std::string& paymentId) {
    if (storeProductId.empty() || paymentId.empty()) {
        Console::Error("IAPManager: SetUnfulfilledPaymentId error productId : " + storeProductId +
                       " paymentId: " + paymentId);
        return JournalCommit::Refused;
    }
    const auto entry = Find(storeProductId);
    // An unchanged id is refused as well, which spares a write of the whole journal.
    if (!entry || entry->PaymentId == paymentId) return JournalCommit::Refused;
    const Before before = Remember(storeProductId);
    entry->PaymentId = paymentId;
    return Commit(&before);
}

// ---- queries ----

bool UnfulfilledPayments::IsProductAlreadyOwned(const std::string& storeProductId) const {
    const auto entry = Find(storeProductId);
    // True for PREPARED, BEFORE_VERIFIED and VERIFIED with a receipt. A prepare the store has not
    // answered has no receipt and does not count.
    return entry && entry->Status != PaymentStatus::VERIFYFAILED && entry->Status != PaymentStatus::FULFILLED &&
           !entry->Receipt.empty();
}

std::string UnfulfilledPayments::GetUserData(const std::string& storeProductId, const std::string& productId) const {
    const auto entry = Find(storeProductId);
    // The entry is found by store id, but its game product id must match too, so text given for
    // another product sharing that store id is not handed out.
    return entry && entry->ProductId == productId ? entry->UserData : std::string();
}

std::shared_ptr<UnfulfilledPayment> UnfulfilledPayments::CheckPendingPurchase() const {
    // The first pending entry in journal order wins, so a later one is not found until this one is
    // removed or no longer pending.
    for (const auto& [id, payment] : _entries)
        if (payment->pending) return payment;
    return nullptr;
}

void UnfulfilledPayments::AnnouncePending() const {
    // Dispatches at most one entry per call, and nothing when none is pending.
    if (auto payment = CheckPendingPurchase()) Core::EventBus::Dispatch(UnfulfilledPaymentPending(std::move(payment)));
}

}  // namespace DadodeZOZ::InAppPurchasing
