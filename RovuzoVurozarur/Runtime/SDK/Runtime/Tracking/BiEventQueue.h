#pragma once
// BiEventQueue: the analytics events waiting for the backend, oldest first,
// bounded and kept in the preferences store.
//
// - Appends are posted to the main-thread queue (always, also from the main
//   thread) and run at its next drain. An append to a queue of 4096 or more
//   first evicts the oldest event that is not VIP; VIP events (revenue,
//   attribution) are never evicted for room and never expire, so a queue of
//   VIP events alone grows past 4096.
// - Non-VIP events older than seven days (by the server clock) are purged;
//   one whose time lies so far from now that the age does not fit counts as
//   expired (a warning says so).
// - The stored form under "local_bi" is the enciphered form of
//   BiStoredForm.h, each event enciphered under the save key; an empty queue
//   is stored by deleting the key. It holds the queued events and, after
//   them, the appends posted and not yet drained, so an event is in the
//   stored form from the moment AppendBiEvent returns. Each event is
//   enciphered once, at the first store that holds it, so a store after
//   appends only frames the new records and extends the text.
// - Without the save key (no SDK configuration) nothing is written and
//   nothing deleted: the stored queue stays as it is, with an error.
//
// Write-ahead: every drain that appended calls the appended listener (the
// owner batches those into one store write at the end of the frame).
// Loading reads both stored forms (the plain one of older installations is
// replaced by the enciphered one at once, not committed). A damaged stored
// text loses only the events it cannot read (BiStoredForm.h); the whole text
// as it was is kept aside, enciphered under the save key, under
// "local_bi.Unreadable" (".2", ".3", …, KeptAside.h), committed together with
// the restored queue. The log says what did not read, never any of the text:
// it may hold store receipts.
//
// Threading: meant for the main thread; one lock guards the lists and the
// VIP set. Posted appends hold only a weak reference, so a queue that is gone
// when its append drains drops it.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/ProtocolTypes.h"

namespace DadodeZOZ::Tracking {

class BiEventQueue {
public:
    static constexpr const char* LOCAL_BI_LOG_KEY = "local_bi";
    static constexpr std::size_t MAX_QUEUE_SIZE = 4096;
    static constexpr std::int64_t TTL_MS = 604800000;

    BiEventQueue();

    void AppendBiEvent(API::GameEventItem biEvent, bool isVip);
    std::vector<API::GameEventItem> PeekBatch(int count) const;
    // Removes the queued events sharing an event_id with any given one.
    void RemoveEvents(std::span<const API::GameEventItem> events);
    void RemoveEvents(const google::protobuf::RepeatedPtrField<API::GameEventItem>& events);
    void PurgeExpired();
    bool HasEventInQueue() const;
    int Count() const;
    bool IsVipEvent(const API::GameEventItem& ev) const;

    void SaveToLocal() const;
    void LoadFromLocal();

    // Called on the main thread after each drain that appended events.
    void SetAppendedListener(std::function<void()> listener);
    // The highest `seq` appended (posted) so far, or restored (0 before any).
    std::uint64_t HighestAppendedSeq() const;

    // The stored form of the queue, as SaveToLocal writes it ("" when empty).
    // Throws when there is no save key.
    std::string StoredForm() const;

private:
    struct Queued {
        API::GameEventItem event;
        bool isVip = false;
        std::string record;  // its framed record once a store enciphered it
    };
    // The records of the leading queued events, framed and Base64-encoded
    // as kept between stores.
    struct Encoding {
        bool valid = true;            // false once an event left the queue
        std::size_t events = 0;       // queued events whose records are in bytes
        std::string bytes;            // their records, in queue order
        std::string base64;           // Base64 of bytes[0, base64Bytes)
        std::size_t base64Bytes = 0;  // a multiple of three
    };
    struct State {
        mutable std::mutex lock;
        std::deque<Queued> events;
        std::list<std::pair<std::uint64_t, Queued>> posted;  // by ticket, in posting order
        std::uint64_t lastTicket = 0;
        std::unordered_set<std::string> vipIds;
        std::function<void()> appended;
        std::uint64_t highestSeq = 0;
        Encoding stored;
    };

    static void Drain(State& state, std::uint64_t ticket);
    static bool EvictOneNonVip(State& state);
    static std::string StoredForm(State& state, std::span<const std::uint8_t> key);
    void RemoveIds(const std::unordered_set<std::string>& ids);

    std::shared_ptr<State> _state;
};

}  // namespace DadodeZOZ::Tracking
