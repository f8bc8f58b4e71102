#pragma once
// BITracking: the analytics engine. Events become GameEventItem envelopes,
// wait in the BiEventQueue and go to the backend's event-ingestion service
// in batches of at most 128 (one batch in flight) through INetwork.Send with
// the service type Report.
//
// - Flush: once more than 16 s of scaled frame time passed since the last
//   one, no batch is in flight, events are queued, the network is reachable
//   (IRemoteRequest::IsRequestCapable(false)) and a storage is registered.
// - A failed batch is tried again after 2, 4, 8, 16 and 32 s (plus up to 2 s
//   of jitter) of scaled frame time, so a paused game (time scale 0) waits;
//   without network the same try waits again without counting. After the
//   fifth retry the batch stays queued for a later flush. A poison-pill code
//   (InvalidArgument, NotFound, FailedPrecondition, Unimplemented,
//   Unauthenticated) drops the batch as an answer does.
// - Delivery is at least once: a batch whose answer is lost is sent again,
//   and the backend keeps each event once by its event_id.
// - Write-ahead: a VIP event is stored, and the store file saved, before
//   SendEvent returns (the queue's stored form holds posted appends). The
//   frames that appended other events store the queue (and the event
//   sequence) in the preferences store at their end, one write per frame;
//   the store file is then saved at once, or, within a quarter second of the
//   previous save, at the first frame after it, so a burst of events does not
//   cost a disk flush per frame. The app's pause and quit save it at once; at
//   quit the main-thread queue is run first, so the appends posted by the
//   quit handlers (the quit events) are in the store.
// - Event sequence: a block of numbers is reserved in the store (and the
//   store saved) before the first of them is given, so a restarted process
//   never gives a number again; numbers reserved but unused are skipped. A
//   start gives only numbers above the highest one the stored queue holds,
//   even when the stored sequence is lost or damaged.
// - Recorded texts are valid UTF-8: in the event name and the property names
//   and text values (ObjectToValue) every byte that is not part of valid
//   UTF-8 is replaced by U+FFFD, since the backend refuses a whole batch over
//   one such text.
// - Error events (SendErrorEvent) pass a token bucket of 10, refilled by one
//   per second; a failure of this pipeline's own request ("ReportGameBatch")
//   is never reported.
//
// Threading: main thread only (appends are posted to the main-thread queue;
// the transport's callbacks arrive on it). Callbacks and posted work that
// outlive the instance do nothing.
#include <google/protobuf/struct.pb.h>

#include <any>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Engine/Scene/GameObject.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/ProtocolTypes.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/BiEventQueue.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/SessionState.h"

namespace DadodeZOZ::Tracking {

// Property values: empty (null), the numbers, bool, texts; anything else
// travels as text (see ObjectToValue).
using BiProperties = std::map<std::string, std::any>;

class BITracking {
public:
    static constexpr int BATCH_SIZE = 128;
    static constexpr const char* LOCAL_BI_EVENT_SEQ_KEY = "local_bi_event_seq";
    static constexpr float EVENT_SENT_INTERVAL = 16.0f;
    static constexpr float SESSION_CHECK_INTERVAL = 30.0f;
    static constexpr int SEND_MAX_RETRY = 5;
    static constexpr int RETRY_BASE_MS = 2000;
    static constexpr int RETRY_MAX_MS = 500000;
    static constexpr int RETRY_JITTER_MS = 2000;
    static constexpr double ERROR_TOKENS_PER_SEC = 1.0;
    static constexpr double ERROR_MAX_TOKENS = 10.0;
    // Real seconds between two store-file saves of the write-ahead.
    static constexpr double STORE_FILE_INTERVAL = 0.25;
    // Sequence numbers reserved in the store at a time.
    static constexpr std::uint64_t SEQ_RESERVE = 256;

    using ExtraContext = std::function<std::optional<BiProperties>()>;
    // The common properties of every batch's extra_context; set by the game
    // logic, unset by default.
    static ExtraContext& ExtraContextProvider();

    BITracking();
    ~BITracking();
    BITracking(const BITracking&) = delete;
    BITracking& operator=(const BITracking&) = delete;

    void Initialize();
    // The per-frame step; reads the frame's scaled time step.
    void Update();

    API::GameEventItem CreateEventEnvelope(const std::string& eventName, const BiProperties* businessProperties);
    void SendEvent(API::GameEventItem specificMsg, bool isVip);
    void SendException(const std::exception& e, int depth, const std::string& protocol);
    void SendErrorEvent(API::GameEventItem errorEvent);
    API::UserContext GetUserContext();
    void LocalBackupImmediately();
    std::string GetLanguageCodeFromSystemLanguage();

    static google::protobuf::Value ObjectToValue(const std::any& obj);
    static int GetRetryDelayMs(int retryCount);
    static bool IsPoisonPillError(API::Error code);

    BiEventQueue& Queue() { return *_biEventQueue; }
    SessionState& Session() { return *sessionState; }
    bool IsSending() const { return _isSending; }
    // The retry count of the try the batch waits for; none while no try waits.
    std::optional<int> PendingRetry() const {
        return _pendingTry ? std::optional<int>(_pendingTry->retryCount) : std::nullopt;
    }
    std::uint64_t EventSeq() const { return _eventSeq; }
    // The highest sequence number of the events queued when the store file
    // was last saved by the write-ahead (0 before).
    std::uint64_t LastStoredSeq() const { return _lastStoredSeq; }

    // LocalBackupImmediately, then the store file saved at once (with
    // whatever else waits in the store); answers the save.
    bool WriteAhead();
    // At quit, after or inside the quit handlers: the main-thread queue's
    // pending work (the appends they posted) runs, then WriteAhead. No frame
    // follows to drain it otherwise.
    bool StoreAtQuit();

private:
    struct PendingTry {
        API::ReportGameBatchRequest request;
        int retryCount = 0;
        double waitMs = 0;
    };

    void SendEventsWithRetry(API::ReportGameBatchRequest batchRequest, int retryCount);
    void TrySend(API::ReportGameBatchRequest batchRequest, int retryCount);
    void BatchDone(const API::ReportGameBatchRequest& batchRequest);
    void ScheduleWriteAhead();
    // Saves the store file when a write-ahead waits for it and `now` or the
    // interval since the last save allows; answers whether nothing waits.
    bool SaveStoreFile(bool now);
    void AttachKeeper();

    float sessionTimer = 0;
    float eventSendTimer = 0;
    bool _isSending = false;
    std::unique_ptr<SessionState> sessionState;
    std::uint64_t _eventSeq = 0;
    std::uint64_t _seqReserved = 0;
    std::uint64_t _lastStoredSeq = 0;
    std::unique_ptr<BiEventQueue> _biEventQueue;
    double _errorTokens = ERROR_MAX_TOKENS;
    std::int64_t _errorLastRefillMs = 0;
    std::optional<PendingTry> _pendingTry;
    bool _writeAheadScheduled = false;
    bool _storeFilePending = false;
    std::optional<double> _lastStoreFileSave;
    std::uint64_t _backedUpSeq = 0;
    Engine::Handle<Engine::GameObject> _keeper;
    // Guards callbacks and posted work against an instance that is gone.
    std::shared_ptr<BITracking*> _self = std::make_shared<BITracking*>(this);
};

}  // namespace DadodeZOZ::Tracking
