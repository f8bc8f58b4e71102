/*
 * Holds analytics events in memory until they are removed and mirrors them into the preferences
 * store. An append first waits in a posted list and joins the queue when its main-thread task
 * drains it; a caller copies a batch with PeekBatch and takes it out later, by id, with
 * RemoveEvents. One State, guarded by one lock and shared with the pending tasks, carries both
 * lists, the VIP ids and a partly encoded stored text. Code that takes events out of the queue has
 * to mark that text invalid, or the next store would write the removed events again.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/BiEventQueue.h"

#include <algorithm>
#include <exception>
#include <string_view>

#include "Engine/Core/Base64.h"
#include "Engine/Prefs/Prefs.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/MainThreadTask.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/KeptAside.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/SaveKey.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/BiStoredForm.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/TrackingClock.h"

namespace DadodeZOZ::Tracking {
namespace {

namespace Log = RovuzoVurozarur::Log;

// An event is expired when it is older than the TTL. A time so far from now
// that the age does not fit a 64-bit number (a damaged stored value) is
// expired when it lies before now.
bool Expired(std::int64_t now, std::int64_t eventTimeMs, bool& outOfRange) {
    std::int64_t age = 0;
    // The flag is only ever set here, so the caller passes it in as false. After an overflow the
    // age is unusable and only the order of the two times counts: a far past event expires, a far
    // future one stays.
    if (__builtin_sub_overflow(now, eventTimeMs, &age)) {
        outOfRange = true;
        return eventTimeMs < now;
    }
    // An event exactly 604800000 ms old stays, and one millisecond more expires it. An event time
    // ahead of the clock gives a negative age and stays too.
    return age > BiEventQueue::TTL_MS;
}

}  // namespace

BiEventQueue::BiEventQueue() : _state(std::make_shared<State>()) {}

void BiEventQueue::AppendBiEvent(API::GameEventItem biEvent, bool isVip) {
    std::uint64_t ticket = 0;
    {
        std::lock_guard guard(_state->lock);
        ticket = ++_state->lastTicket;
        // The seq has to be read before the next line moves the event away.
        _state->highestSeq = std::max(_state->highestSeq, biEvent.seq());
        _state->posted.emplace_back(ticket, Queued{std::move(biEvent), isVip, {}});
    }
    // The task carries only the ticket. The event itself stays in the posted list, where
    // StoredForm can still reach it until the drain.
    Core::SDKUtil::MainThreadTask::Enqueue(
        [weak = std::weak_ptr<State>(_state), ticket] {
            const std::shared_ptr<State> state = weak.lock();
            if (!state) return;
            Drain(*state, ticket);
            // Drain has released the lock by now, so the listener may call back into the queue;
            // the mutex is not recursive.
            if (state->appended) state->appended();
        },
        true);
}

void BiEventQueue::Drain(State& state, std::uint64_t ticket) {
    std::lock_guard guard(state.lock);
    const auto posted = std::find_if(state.posted.begin(), state.posted.end(),
                                     [&](const auto& entry) { return entry.first == ticket; });
    if (posted == state.posted.end()) return;
    // A record enciphered while the append was still posted moves along with its event, so the
    // work is not done twice.
    Queued queued = std::move(posted->second);
    state.posted.erase(posted);
    // A loop, because VIP growth or a load can leave the queue above the limit. With 4098 events,
    // three evictions bring it to 4095 and the append makes 4096. When only VIP events are left,
    // the loop gives up and the queue grows.
    while (state.events.size() > MAX_QUEUE_SIZE - 1) {
        if (!EvictOneNonVip(state)) break;
    }
    if (queued.isVip) state.vipIds.insert(queued.event.event_id());
    state.events.push_back(std::move(queued));
}

// The caller holds the lock. The search starts at the front, so the oldest candidate goes; it asks
// the id set and not the event's own flag, so an event sharing its id with a VIP one is spared as
// well.
bool BiEventQueue::EvictOneNonVip(State& state) {
    const auto victim = std::find_if(state.events.begin(), state.events.end(), [&](const Queued& queued) {
        return !state.vipIds.contains(queued.event.event_id());
    });
    if (victim == state.events.end()) return false;
    state.events.erase(victim);
    state.stored.valid = false;
    return true;
}

// Copies from the front and leaves the events queued, so a batch that could not be delivered is
// still there and still stored.
std::vector<API::GameEventItem> BiEventQueue::PeekBatch(int count) const {
    std::lock_guard guard(_state->lock);
    std::vector<API::GameEventItem> batch;
    // A count of -1 gives an empty batch, and a count of 10 with 3 events queued gives 3.
    const auto size = static_cast<std::size_t>(std::clamp(count, 0, static_cast<int>(_state->events.size())));
    batch.reserve(size);
    for (std::size_t i = 0; i < size; ++i) batch.push_back(_state->events[i].event);
    return batch;
}

void BiEventQueue::RemoveEvents(std::span<const API::GameEventItem> events) {
    std::unordered_set<std::string> ids;
    for (const auto& ev : events) ids.insert(ev.event_id());
    RemoveIds(ids);
}

void BiEventQueue::RemoveEvents(const google::protobuf::RepeatedPtrField<API::GameEventItem>& events) {
    std::unordered_set<std::string> ids;
    for (const auto& ev : events) ids.insert(ev.event_id());
    RemoveIds(ids);
}

void BiEventQueue::RemoveIds(const std::unordered_set<std::string>& ids) {
    std::lock_guard guard(_state->lock);
    // Duplicates of an id all go in this one pass. The encoded text is dropped only when an event
    // really left, so unknown ids cost no new framing.
    if (std::erase_if(_state->events, [&](const Queued& queued) { return ids.contains(queued.event.event_id()); }) >
        0) {
        _state->stored.valid = false;
    }
    // Without this the VIP set would keep the id of each delivered event and grow without end.
    for (const auto& id : ids) _state->vipIds.erase(id);
}

void BiEventQueue::PurgeExpired() {
    // Read once, so that one purge measures all events against the same moment.
    const std::int64_t now = TrackingNowMs();
    std::size_t outOfRange = 0;
    {
        std::lock_guard guard(_state->lock);
        if (std::erase_if(_state->events, [&](const Queued& queued) {
                if (_state->vipIds.contains(queued.event.event_id())) return false;
                bool farOff = false;
                const bool expired = Expired(now, queued.event.event_time_ms(), farOff);
                outOfRange += farOff;
                return expired;
            }) > 0) {
            _state->stored.valid = false;
        }
    }
    // Logged after the lock is released, as one line with a total and not one line per event.
    if (outOfRange > 0)
        Log::Warning(
            "[BI] {0} queued events have a time too far from now to count their age; those before now "
            "count as expired",
            outOfRange);
}

bool BiEventQueue::HasEventInQueue() const { return Count() > 0; }

// Counts drained events only; an append still posted is not included until its task has run.
int BiEventQueue::Count() const {
    std::lock_guard guard(_state->lock);
    return static_cast<int>(_state->events.size());
}

bool BiEventQueue::IsVipEvent(const API::GameEventItem& ev) const {
    std::lock_guard guard(_state->lock);
    return _state->vipIds.contains(ev.event_id());
}

std::string BiEventQueue::StoredForm() const {
    // Fetching the key can throw, so it happens before the lock is taken and before any state
    // changes.
    const std::vector<std::uint8_t> key = Save::SaveKey();
    std::lock_guard guard(_state->lock);
    return StoredForm(*_state, key);
}

// Joins the marker, the Base64 kept from earlier stores and a freshly encoded tail. The caller
// holds the lock, because the kept encoding is extended here.
std::string BiEventQueue::StoredForm(State& state, std::span<const std::uint8_t> key) {
    if (state.events.empty() && state.posted.empty()) return {};
    auto ensureRecord = [&](Queued& queued) -> const std::string& {
        if (queued.record.empty()) queued.record = BiStoredForm::Record(queued.event, queued.isVip, key);
        return queued.record;
    };
    // The records of the queued events, kept from store to store so that a
    // store after appends frames only the new ones; a removal has the list
    // framed again from the records each event keeps.
    Encoding& stored = state.stored;
    // The fresh Encoding is valid and counts no events, so the loop below starts again at the
    // front of the queue.
    if (!stored.valid) stored = Encoding{};
    for (; stored.events < state.events.size(); ++stored.events)
        stored.bytes += ensureRecord(state.events[stored.events]);
    // Base64 of whole three-byte groups, extended; the rest, with the posted
    // appends behind it, encoded each time.
    const std::size_t whole = (stored.bytes.size() - stored.base64Bytes) / 3 * 3;
    stored.base64 += Engine::Base64::Encode(std::string_view(stored.bytes).substr(stored.base64Bytes, whole));
    stored.base64Bytes += whole;
    std::string tail = stored.bytes.substr(stored.base64Bytes);
    // Posted records go into this temporary tail only. They enter the kept bytes after their
    // drain, when their place in the queue is settled.
    for (auto& [ticket, queued] : state.posted) tail += ensureRecord(queued);
    std::string text;
    text.reserve(BiStoredForm::EncipheredMarker.size() + stored.base64.size() + (tail.size() + 2) / 3 * 4);
    text += BiStoredForm::EncipheredMarker;
    text += stored.base64;
    text += Engine::Base64::Encode(tail);
    return text;
}

void BiEventQueue::SaveToLocal() const {
    std::string text;
    try {
        text = StoredForm();
    } catch (const std::exception& error) {
        Log::Error("[BI] the analytics queue cannot be enciphered, so the stored queue is left as it was: {0}",
                   std::string(error.what()));
        return;
    }
    // An empty text means that both lists are empty; a failure has returned above, so deleting the
    // key here loses no events.
    if (!text.empty()) {
        Engine::Prefs::SetString(LOCAL_BI_LOG_KEY, text);
    } else if (Engine::Prefs::HasKey(LOCAL_BI_LOG_KEY)) {
        Engine::Prefs::DeleteKey(LOCAL_BI_LOG_KEY);
    }
}

void BiEventQueue::LoadFromLocal() {
    if (!Engine::Prefs::HasKey(LOCAL_BI_LOG_KEY)) return;
    const std::string text = Engine::Prefs::GetString(LOCAL_BI_LOG_KEY);
    if (text.empty()) return;
    std::vector<std::uint8_t> key;
    try {
        key = Save::SaveKey();
    } catch (const std::exception& error) {
        Log::Error("[BI] the stored analytics queue cannot be read without the save key; it is left as it is: {0}",
                   std::string(error.what()));
        return;
    }

    BiStoredForm::Restored restored = BiStoredForm::Read(text, key);
    const std::size_t count = restored.events.size();
    {
        std::lock_guard guard(_state->lock);
        for (BiStoredForm::RestoredEvent& event : restored.events) {
            _state->highestSeq = std::max(_state->highestSeq, event.event.seq());
            if (event.isVip) _state->vipIds.insert(event.event.event_id());
            // The id and seq are read above, before this move. A record read from the enciphered
            // form comes along and is reused; one from the plain form is empty, so the store below
            // enciphers that event.
            _state->events.push_back(Queued{std::move(event.event), event.isVip, std::move(event.record)});
        }
        _state->stored.valid = false;
    }
    std::string aside;
    if (restored.fault) {
        Log::Error("Failed to parse local bi events (old format or corrupt): {0}", *restored.fault);
        // Has to happen before SaveToLocal below, which overwrites the only other copy of the
        // damaged text.
        aside = Save::KeepAside(LOCAL_BI_LOG_KEY, Save::EncipherText(text));
        Log::Error("[BI] {0} stored events restored; the stored text as it was is kept aside, enciphered, as {1}",
                   count, aside);
    }
    PurgeExpired();
    // The stored text is replaced by what was restored, never deleted first:
    // a process ended before the next write still finds its events.
    SaveToLocal();
    if (!aside.empty() && !Engine::Prefs::Save())
        Log::Error("[BI] keeping the stored queue aside as {0} is not committed yet", aside);
}

void BiEventQueue::SetAppendedListener(std::function<void()> listener) {
    std::lock_guard guard(_state->lock);
    _state->appended = std::move(listener);
}

std::uint64_t BiEventQueue::HighestAppendedSeq() const {
    std::lock_guard guard(_state->lock);
    return _state->highestSeq;
}

}  // namespace DadodeZOZ::Tracking
