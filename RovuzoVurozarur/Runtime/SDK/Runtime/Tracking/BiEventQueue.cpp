#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/BiEventQueue.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wire_format_lite.h>

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "Engine/Prefs/Prefs.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/MainThreadTask.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/Base64.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/TrackingClock.h"

namespace DadodeZOZ::Tracking {
namespace {

using google::protobuf::internal::WireFormatLite;
namespace Log = RovuzoVurozarur::Log;

constexpr int EventsField = API::ReportGameBatchRequest::kEventsFieldNumber;

// Appends the `events` of an encoded ReportGameBatchRequest one by one, so
// the events before a damaged one are kept; throws at the first damage.
void DecodeEvents(std::string_view bytes, const std::function<void(API::GameEventItem)>& add) {
    google::protobuf::io::CodedInputStream input(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                 static_cast<int>(bytes.size()));
    while (const std::uint32_t tag = input.ReadTag()) {
        if (WireFormatLite::GetTagFieldNumber(tag) != EventsField ||
            WireFormatLite::GetTagWireType(tag) != WireFormatLite::WIRETYPE_LENGTH_DELIMITED) {
            if (!WireFormatLite::SkipField(&input, tag)) throw std::runtime_error("damaged field in the stored batch");
            continue;
        }
        std::string encoded;
        if (!WireFormatLite::ReadBytes(&input, &encoded))
            throw std::runtime_error("truncated event in the stored batch");
        API::GameEventItem event;
        if (!event.ParseFromString(encoded)) throw std::runtime_error("unreadable event in the stored batch");
        add(std::move(event));
    }
    if (!input.ConsumedEntireMessage() || input.CurrentPosition() != static_cast<int>(bytes.size())) {
        throw std::runtime_error("damaged stored batch");
    }
}

// Appends `ev` as one `events` field of the batch request's encoding.
void AppendEncoding(std::string& bytes, const API::GameEventItem& ev) {
    bytes += static_cast<char>(WireFormatLite::MakeTag(EventsField, WireFormatLite::WIRETYPE_LENGTH_DELIMITED));
    const std::size_t size = ev.ByteSizeLong();
    std::uint8_t length[10];
    const auto end =
        google::protobuf::io::CodedOutputStream::WriteVarint32ToArray(static_cast<std::uint32_t>(size), length);
    bytes.append(reinterpret_cast<const char*>(length), static_cast<std::size_t>(end - length));
    const std::size_t at = bytes.size();
    bytes.resize(at + size);
    ev.SerializeWithCachedSizesToArray(reinterpret_cast<std::uint8_t*>(bytes.data() + at));
}

}  // namespace

BiEventQueue::BiEventQueue() : _state(std::make_shared<State>()) {}

void BiEventQueue::AppendBiEvent(API::GameEventItem biEvent, bool isVip) {
    Core::SDKUtil::MainThreadTask::Enqueue(
        [weak = std::weak_ptr<State>(_state), biEvent = std::move(biEvent), isVip]() mutable {
            const std::shared_ptr<State> state = weak.lock();
            if (!state) return;
            Append(*state, std::move(biEvent), isVip);
            if (state->appended) state->appended();
        },
        true);
}

void BiEventQueue::Append(State& state, API::GameEventItem biEvent, bool isVip) {
    std::lock_guard guard(state.lock);
    while (state.events.size() > MAX_QUEUE_SIZE - 1) {
        if (!EvictOneNonVip(state)) break;
    }
    if (isVip) state.vipIds.insert(biEvent.event_id());
    state.highestSeq = std::max(state.highestSeq, biEvent.seq());
    if (state.stored.valid) AppendEncoding(state.stored.bytes, biEvent);
    state.events.push_back(std::move(biEvent));
}

bool BiEventQueue::EvictOneNonVip(State& state) {
    const auto victim = std::find_if(state.events.begin(), state.events.end(), [&](const API::GameEventItem& ev) {
        return !state.vipIds.contains(ev.event_id());
    });
    if (victim == state.events.end()) return false;
    state.events.erase(victim);
    state.stored.valid = false;
    return true;
}

std::vector<API::GameEventItem> BiEventQueue::PeekBatch(int count) const {
    std::lock_guard guard(_state->lock);
    std::vector<API::GameEventItem> batch;
    batch.reserve(static_cast<std::size_t>(std::clamp(count, 0, static_cast<int>(_state->events.size()))));
    for (auto it = _state->events.begin(); it != _state->events.end() && static_cast<int>(batch.size()) < count; ++it) {
        batch.push_back(*it);
    }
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
    if (_state->events.remove_if([&](const API::GameEventItem& ev) { return ids.contains(ev.event_id()); }) > 0) {
        _state->stored.valid = false;
    }
    for (const auto& id : ids) _state->vipIds.erase(id);
}

void BiEventQueue::PurgeExpired() {
    const std::int64_t now = TrackingNowMs();
    std::lock_guard guard(_state->lock);
    if (_state->events.remove_if([&](const API::GameEventItem& ev) {
            return !_state->vipIds.contains(ev.event_id()) && now - ev.event_time_ms() > TTL_MS;
        }) > 0) {
        _state->stored.valid = false;
    }
}

bool BiEventQueue::HasEventInQueue() const { return Count() > 0; }

int BiEventQueue::Count() const {
    std::lock_guard guard(_state->lock);
    return static_cast<int>(_state->events.size());
}

bool BiEventQueue::IsVipEvent(const API::GameEventItem& ev) const {
    std::lock_guard guard(_state->lock);
    return _state->vipIds.contains(ev.event_id());
}

std::string BiEventQueue::StoredForm() const {
    std::lock_guard guard(_state->lock);
    if (_state->events.empty()) return {};
    // The encoding of a request holding only `events`, kept from append to
    // append so that a frame's write encodes only its new events; a removal
    // has it written again from the list.
    Encoding& stored = _state->stored;
    if (!stored.valid) {
        stored = Encoding{};
        for (const auto& ev : _state->events) AppendEncoding(stored.bytes, ev);
        stored.valid = true;
    }
    // Base64 of whole three-byte groups, extended; the rest encoded each time.
    const std::size_t whole = (stored.bytes.size() - stored.base64Bytes) / 3 * 3;
    stored.base64 += API::Base64::Encode(std::string_view(stored.bytes).substr(stored.base64Bytes, whole));
    stored.base64Bytes += whole;
    std::string text = stored.base64 + API::Base64::Encode(std::string_view(stored.bytes).substr(stored.base64Bytes));
    if (!_state->vipIds.empty()) {
        text += VIP_SEPARATOR;
        bool first = true;
        for (const auto& id : _state->vipIds) {
            if (!first) text += ',';
            text += id;
            first = false;
        }
    }
    return text;
}

void BiEventQueue::SaveToLocal() const {
    const std::string text = StoredForm();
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

    const std::size_t separator = text.find(VIP_SEPARATOR);
    const std::string_view base64 = std::string_view(text).substr(0, separator);
    std::unordered_set<std::string> storedVipIds;
    if (separator != std::string::npos) {
        std::string_view rest = std::string_view(text).substr(separator + 1);
        while (!rest.empty()) {
            const std::size_t comma = rest.find(',');
            const std::string_view id = rest.substr(0, comma);
            if (!id.empty()) storedVipIds.emplace(id);
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        }
    }
    {
        std::lock_guard guard(_state->lock);
        try {
            const auto bytes = API::Base64::Decode(base64);
            if (!bytes) throw std::runtime_error("the stored text is not Base64");
            DecodeEvents(*bytes, [&](API::GameEventItem ev) {
                _state->highestSeq = std::max(_state->highestSeq, ev.seq());
                _state->events.push_back(std::move(ev));
                _state->stored.valid = false;
            });
        } catch (const std::exception& error) {
            Log::Error("Failed to parse local bi events (old format or corrupt): {0}", std::string(error.what()));
        }
        // Only ids of restored events stay VIP: an id whose event was lost
        // to damage would otherwise be written back and read again for ever.
        for (const auto& ev : _state->events) {
            if (storedVipIds.contains(ev.event_id())) _state->vipIds.insert(ev.event_id());
        }
    }
    PurgeExpired();
    // The stored text is replaced by what was restored, never deleted first:
    // a process ended before the next write still finds its events.
    SaveToLocal();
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
