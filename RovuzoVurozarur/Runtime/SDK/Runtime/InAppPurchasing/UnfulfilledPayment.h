#pragma once
// UnfulfilledPayment: one entry of the purchase journal (UnfulfilledPayments.h),
// the progress of one store purchase that the backend has not finished yet.
// UnfulfilledPaymentPending: the event that tells the game logic a store
// purchase waits for it; the game logic answers by asking for its verification.
//
// Main thread only, like the journal.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Interface/IEvent.h"

namespace DadodeZOZ::InAppPurchasing {

// Stored as its integer value; the numbers are fixed because journals already
// stored must stay readable.
enum class PaymentStatus { PREPARED = 0, BEFORE_VERIFIED = 1, VERIFIED = 2, VERIFYFAILED = 3, FULFILLED = 4 };

// What verified purchases add to the player record's revenue counters, kept
// in the journal until the record takes it (the record cannot be written
// before the storage is fully initialised, nor without a common section).
struct Revenue {
    std::uint32_t count = 0;     // purchases
    std::uint64_t cents = 0;     // US-dollar cents
    std::uint64_t lastTime = 0;  // server time of the last of them, Unix ms

    // Both, counted once each.
    Revenue operator+(const Revenue& other) const;
    bool operator==(const Revenue&) const = default;
};

class UnfulfilledPayment {
public:
    std::string PaymentId;      // the backend's payment id; "" when a prepare failed for an orphan purchase
    std::string ProductId;      // the game's product id
    std::string TransactionId;  // the store's transaction id
    PaymentStatus Status = PaymentStatus::PREPARED;
    std::string Receipt;             // the store's receipt text
    std::string UserData;            // opaque text the game logic gave with the purchase
    bool pending = false;            // waits to be verified and fulfilled at the game logic's request
    std::optional<Revenue> revenue;  // verified, not yet in the player record

    bool operator==(const UnfulfilledPayment&) const = default;
};

// Carries the journal entry itself, not a copy: what the game logic reads is
// what the journal holds.
class UnfulfilledPaymentPending : public Core::IEvent {
public:
    explicit UnfulfilledPaymentPending(std::shared_ptr<UnfulfilledPayment> entry) : data(std::move(entry)) {}
    std::shared_ptr<UnfulfilledPayment> data;
};

}  // namespace DadodeZOZ::InAppPurchasing
