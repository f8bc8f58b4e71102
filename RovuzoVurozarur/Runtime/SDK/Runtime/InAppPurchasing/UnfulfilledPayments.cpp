#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/UnfulfilledPayments.h"

#include <exception>
#include <nlohmann/json.hpp>

#include "Engine/Console/Console.h"
#include "Engine/Prefs/Prefs.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/EventBus.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/AesGcmCipher.h"

namespace DadodeZOZ::InAppPurchasing {

namespace {

using Json = nlohmann::ordered_json;
using Engine::Console;
using Engine::Prefs;

constexpr int HighestStatus = static_cast<int>(PaymentStatus::FULFILLED);

// Raised for a stored entry that does not fit the record; carries no content.
struct UnreadableEntry : std::exception {
    const char* what() const noexcept override { return "an entry does not fit the record"; }
};

std::string TextMember(const Json& entry, const char* name) {
    const auto member = entry.find(name);
    if (member == entry.end() || member->is_null()) return {};
    if (!member->is_string()) throw UnreadableEntry();
    return member->get<std::string>();
}

UnfulfilledPayment EntryFromJson(const Json& entry) {
    if (!entry.is_object()) throw UnreadableEntry();
    UnfulfilledPayment payment;
    payment.PaymentId = TextMember(entry, "PaymentId");
    payment.ProductId = TextMember(entry, "ProductId");
    payment.TransactionId = TextMember(entry, "TransactionId");
    if (const auto status = entry.find("Status"); status != entry.end()) {
        if (!status->is_number_integer()) throw UnreadableEntry();
        const auto value = status->get<long long>();
        if (value < 0 || value > HighestStatus) throw UnreadableEntry();
        payment.Status = static_cast<PaymentStatus>(value);
    }
    payment.Receipt = TextMember(entry, "Receipt");
    payment.UserData = TextMember(entry, "UserData");
    if (const auto pending = entry.find("pending"); pending != entry.end()) {
        if (!pending->is_boolean()) throw UnreadableEntry();
        payment.pending = pending->get<bool>();
    }
    return payment;
}

bool AwaitsVerification(PaymentStatus status) {
    return status == PaymentStatus::PREPARED || status == PaymentStatus::BEFORE_VERIFIED;
}

// Another transaction's receipt is in the way of `transactionId`.
bool HoldsOtherTransaction(const UnfulfilledPayment& entry, const std::string& transactionId) {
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

}  // namespace

// ---- stored form ----

std::string UnfulfilledPayments::ToJson() const {
    Json journal = Json::object();
    for (const auto& [id, payment] : _entries)
        journal[id] = Json{{"PaymentId", payment->PaymentId},
                           {"ProductId", payment->ProductId},
                           {"TransactionId", payment->TransactionId},
                           {"Status", static_cast<int>(payment->Status)},
                           {"Receipt", payment->Receipt},
                           {"UserData", payment->UserData},
                           {"pending", payment->pending}};
    return journal.dump();
}

void UnfulfilledPayments::Load() {
    const std::string key(prefsKey);
    if (!Prefs::HasKey(key)) return;
    const std::string stored = Prefs::GetString(key);
    std::string text;
    try {
        text = Save::AesGcmCipher::DecryptString(stored);
    } catch (const std::exception&) {
        Console::Error("IAPManager: LoadUnfulfilledPayments : the stored journal does not decipher; kept aside as " +
                       KeepAside(stored));
        return;
    }
    if (text.empty()) return;

    // Parse errors quote the text around the fault, which may be a receipt:
    // only the error's number is logged.
    const Json journal = Json::parse(text, nullptr, false);
    if (journal.is_discarded() || !journal.is_object()) {
        Console::Error("IAPManager: LoadUnfulfilledPayments : the stored journal is not a JSON object; kept aside as " +
                       KeepAside(stored));
        return;
    }
    Console::Error("IAPManager: LoadUnfulfilledPayments : " + std::to_string(journal.size()));
    for (const auto& [id, entry] : journal.items()) {
        try {
            Put(id, EntryFromJson(entry));
        } catch (const UnreadableEntry& error) {
            Console::Error(std::string("IAPManager: LoadUnfulfilledPayments : ") + error.what() +
                           "; the entries read so far stay, the stored journal is kept aside as " + KeepAside(stored));
            return;
        }
    }
}

std::string UnfulfilledPayments::KeepAside(const std::string& stored) {
    std::string aside(unreadableKey);
    for (int n = 2; Prefs::HasKey(aside); ++n) aside = std::string(unreadableKey) + "." + std::to_string(n);
    Prefs::SetString(aside, stored);
    // Gone from its key, so a second load does not set it aside again.
    Prefs::DeleteKey(std::string(prefsKey));
    if (!Prefs::Save())
        Console::Error(
            "IAPManager: LoadUnfulfilledPayments : keeping the unreadable journal aside is not committed yet");
    return aside;
}

JournalCommit UnfulfilledPayments::Save() { return Commit(); }

JournalCommit UnfulfilledPayments::Commit(const std::function<void()>& alsoInThisCommit, bool* staged) {
    const std::string count = std::to_string(_entries.size());
    std::string stored;
    try {
        stored = Save::AesGcmCipher::EncryptString(ToJson());
    } catch (const std::exception& error) {
        Console::Error(std::string("IAPManager: SaveUnfulfilledPayments : cannot encipher the journal: ") +
                       error.what());
        return JournalCommit::Failed;
    }
    if (alsoInThisCommit) alsoInThisCommit();  // when it throws, nothing of the journal is staged
    Prefs::SetString(std::string(prefsKey), stored);
    if (staged) *staged = true;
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

std::shared_ptr<UnfulfilledPayment> UnfulfilledPayments::Find(const std::string& storeProductId) const {
    for (const auto& [id, payment] : _entries)
        if (id == storeProductId) return payment;
    return nullptr;
}

void UnfulfilledPayments::Put(const std::string& storeProductId, UnfulfilledPayment entry) {
    auto payment = std::make_shared<UnfulfilledPayment>(std::move(entry));
    if (Entry* slot = Slot(storeProductId))
        slot->second = std::move(payment);
    else
        _entries.emplace_back(storeProductId, std::move(payment));
}

JournalCommit UnfulfilledPayments::Prepared(const std::string& storeProductId, const std::string& paymentId,
                                            const std::string& productId, const std::string& userData) {
    if (const auto old = Find(storeProductId); old && !old->Receipt.empty()) {
        Console::Warning("IAPManager: prepare of mappedProductId = " + storeProductId +
                         " refused: its store purchase is not finished");
        return JournalCommit::Refused;
    }
    Put(storeProductId, NewEntry(paymentId, productId, userData));
    return Commit();
}

JournalCommit UnfulfilledPayments::RePrepared(const std::string& storeProductId, const std::string& paymentId,
                                              const std::string& productId, const std::string& userData) {
    const auto old = Find(storeProductId);
    if (!old || !AwaitsVerification(old->Status)) return JournalCommit::Refused;
    UnfulfilledPayment fresh = NewEntry(paymentId, productId, userData);
    fresh.TransactionId = old->TransactionId;
    fresh.Receipt = old->Receipt;
    fresh.pending = true;
    Put(storeProductId, std::move(fresh));
    return Commit();
}

JournalCommit UnfulfilledPayments::StorePurchaseDelivered(const std::string& storeProductId,
                                                          const std::string& productId,
                                                          const std::string& transactionId,
                                                          const std::string& receipt) {
    const auto entry = Find(storeProductId);
    if (!entry) {
        UnfulfilledPayment orphan = NewEntry("", productId, "");
        orphan.TransactionId = transactionId;
        orphan.Receipt = receipt;
        orphan.pending = true;
        Put(storeProductId, std::move(orphan));
        return Commit();
    }
    if (HoldsOtherTransaction(*entry, transactionId)) {
        Console::Warning("IAPManager: a store purchase of mappedProductId = " + storeProductId +
                         " waits until the open entry of that product is finished");
        return JournalCommit::Refused;
    }
    if (entry->Receipt.empty()) Console::Info("IAPManager: 新补单 " + productId);
    entry->ProductId = productId;
    entry->TransactionId = transactionId;
    entry->Receipt = receipt;
    entry->pending = true;
    return Commit();
}

JournalCommit UnfulfilledPayments::MarkBeforeVerified(const std::string& storeProductId,
                                                      const std::string& transactionId, const std::string& receipt) {
    const auto entry = Find(storeProductId);
    if (!entry || !AwaitsVerification(entry->Status) || HoldsOtherTransaction(*entry, transactionId))
        return JournalCommit::Refused;
    entry->TransactionId = transactionId;
    entry->Receipt = receipt;
    entry->Status = PaymentStatus::BEFORE_VERIFIED;
    return Commit();
}

JournalCommit UnfulfilledPayments::MarkVerified(const std::string& storeProductId,
                                                const std::function<void()>& alsoInThisCommit) {
    const auto entry = Find(storeProductId);
    if (!entry || entry->Status != PaymentStatus::BEFORE_VERIFIED) return JournalCommit::Refused;
    entry->Status = PaymentStatus::VERIFIED;
    // The mark never goes to the store without what belongs in its commit.
    bool staged = false;
    try {
        const JournalCommit commit = Commit(alsoInThisCommit, &staged);
        if (!staged) entry->Status = PaymentStatus::BEFORE_VERIFIED;
        return commit;
    } catch (...) {
        entry->Status = PaymentStatus::BEFORE_VERIFIED;
        throw;
    }
}

JournalCommit UnfulfilledPayments::MarkFulfilled(const std::string& storeProductId) {
    const auto entry = Find(storeProductId);
    if (!entry || entry->Status != PaymentStatus::VERIFIED) return JournalCommit::Refused;
    entry->Status = PaymentStatus::FULFILLED;
    return Commit();
}

JournalCommit UnfulfilledPayments::RemoveConfirmed(const std::string& storeProductId) {
    const auto entry = Find(storeProductId);
    if (!entry || entry->Status != PaymentStatus::FULFILLED) return JournalCommit::Refused;
    std::erase_if(_entries, [&](const Entry& slot) { return slot.first == storeProductId; });
    Console::Info("IAPManager: confirmed fulfilled payment mappedProductId = " + storeProductId);
    return Commit();
}

JournalCommit UnfulfilledPayments::MarkPending(const std::string& storeProductId) {
    const auto entry = Find(storeProductId);
    if (!entry) return JournalCommit::Refused;
    entry->pending = true;
    return Commit();
}

JournalCommit UnfulfilledPayments::Clear(const std::string& storeProductId, const std::string& reason) {
    if (storeProductId.empty() || !Find(storeProductId)) return JournalCommit::Refused;
    std::erase_if(_entries, [&](const Entry& slot) { return slot.first == storeProductId; });
    const JournalCommit commit = Commit();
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
    if (!entry || entry->PaymentId == paymentId) return JournalCommit::Refused;
    entry->PaymentId = paymentId;
    return Commit();
}

// ---- queries ----

bool UnfulfilledPayments::IsProductAlreadyOwned(const std::string& storeProductId) const {
    const auto entry = Find(storeProductId);
    return entry && entry->Status != PaymentStatus::VERIFYFAILED && entry->Status != PaymentStatus::FULFILLED &&
           !entry->Receipt.empty();
}

std::string UnfulfilledPayments::GetUserData(const std::string& storeProductId, const std::string& productId) const {
    const auto entry = Find(storeProductId);
    return entry && entry->ProductId == productId ? entry->UserData : std::string();
}

std::shared_ptr<UnfulfilledPayment> UnfulfilledPayments::CheckPendingPurchase() const {
    for (const auto& [id, payment] : _entries)
        if (payment->pending) return payment;
    return nullptr;
}

void UnfulfilledPayments::AnnouncePending() const {
    if (auto payment = CheckPendingPurchase()) Core::EventBus::Dispatch(UnfulfilledPaymentPending(std::move(payment)));
}

}  // namespace DadodeZOZ::InAppPurchasing
