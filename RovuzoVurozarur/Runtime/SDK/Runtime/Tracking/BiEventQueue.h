#pragma once
// BiEventQueue: the analytics events waiting for the backend, oldest first,
// bounded and kept in the preferences store.
//
// - Appends are posted to the main-thread queue (always, also from the main
//   thread) and run at its next drain. An append to a queue of 4096 or more
//   first evicts the oldest event that is not VIP; VIP events (revenue,
//   attribution) are never evicted for room and never expire, so a queue of
//   VIP events alone grows past 4096.
// - Non-VIP events older than seven days (by the server clock) are purged.
// - The stored form under "local_bi": the standard Base64 of a
//   ReportGameBatchRequest holding only `events`, in queue order, then, when
//   VIP events are queued, "|" and their ids joined by ",". An empty queue is
//   stored by deleting the key.
//
// Write-ahead: every drain that appended calls the appended listener (the
// owner batches those into one store write at the end of the frame).
// Loading never deletes the stored form before it is written again: the
// events it restored are the queue, and the next save replaces the text.
// Ids in the VIP part whose events did not decode are dropped, so a damaged
// text cannot pin ids in the set for ever.
//
// Threading: meant for the main thread; one lock guards the list and the VIP
// set. Posted appends hold only a weak reference, so a queue that is gone
// when its append drains drops it.
#include <cstddef>
#include <cstdint>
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
    static constexpr char VIP_SEPARATOR = '|';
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
    // The highest `seq` appended so far (0 before any).
    std::uint64_t HighestAppendedSeq() const;

    // The stored form of the queue, as SaveToLocal writes it ("" when empty).
    std::string StoredForm() const;

private:
    // The stored form's bytes as kept between writes.
    struct Encoding {
        bool valid = true;
        std::string bytes;            // the encoded events, in queue order
        std::string base64;           // Base64 of bytes[0, base64Bytes)
        std::size_t base64Bytes = 0;  // a multiple of three
    };
    struct State {
        mutable std::mutex lock;
        std::list<API::GameEventItem> events;
        std::unordered_set<std::string> vipIds;
        std::function<void()> appended;
        std::uint64_t highestSeq = 0;
        Encoding stored;
    };

    static void Append(State& state, API::GameEventItem biEvent, bool isVip);
    static bool EvictOneNonVip(State& state);
    void RemoveIds(const std::unordered_set<std::string>& ids);

    std::shared_ptr<State> _state;
};

}  // namespace DadodeZOZ::Tracking
