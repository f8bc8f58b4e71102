/*
 * Stores reported event batches as JSON for later inspection. Receive first checks the whole
 * batch, then under the lock converts the events it has not seen and logs one envelope for the
 * batch. The set of event ids decides what is new, so it must be cleared together with the stored
 * events, as Reset does.
 */
#include "tools/devhost/EventInbox.h"

#include <google/protobuf/util/json_util.h>

namespace DevHostTool {
namespace {

namespace API = DadodeZOZ::API;

nlohmann::json ToJson(const google::protobuf::Message& message) {
    std::string text;
    if (!google::protobuf::util::MessageToJsonString(message, &text).ok()) return nullptr;
    return nlohmann::json::parse(text, nullptr, false);
}

nlohmann::json ToJson(const API::GameEventItem& event) {
    nlohmann::json json = {{"eventId", event.event_id()},
                           {"eventName", event.event_name()},
                           {"eventTimeMs", event.event_time_ms()},
                           {"seq", event.seq()}};
    API::GameEventPayload payload;
    if (payload.ParseFromString(event.payload())) {
        // Protobuf's JSON form leaves out an empty field, so a payload without properties falls
        // back to an empty object here.
        json["properties"] = ToJson(payload).value("properties", nlohmann::json::object());
    } else {
        json["payloadError"] = "the payload is not a GameEventPayload";
    }
    return json;
}

}  // namespace

std::optional<Refusal> EventInbox::Receive(const API::ReportGameBatchRequest& batch) {
    // A separate pass before anything is stored, so a bad last event cannot leave the earlier ones
    // behind.
    for (const API::GameEventItem& event : batch.events()) {
        if (event.event_id().empty()) return Refusal{::common::v1::INVALID_ARGUMENT, "an event without an event_id"};
    }
    std::lock_guard guard(_lock);
    std::size_t added = 0;
    for (const API::GameEventItem& event : batch.events()) {
        // A repeat within the same batch counts as a duplicate too. Three events of which one is
        // known give eventCount 3 and newEvents 2, and raise the duplicates by 1.
        if (!_eventIds.insert(event.event_id()).second) {
            ++_duplicates;
            continue;
        }
        _events.push_back(ToJson(event));
        ++added;
    }
    _batches.push_back({{"appId", batch.app_id()},
                        {"platform", batch.platform()},
                        {"sentAtMs", batch.sent_at_ms()},
                        {"user", ToJson(batch.user())},
                        {"eventCount", batch.events_size()},
                        {"newEvents", added}});
    return std::nullopt;
}

nlohmann::json EventInbox::Snapshot() const {
    std::lock_guard guard(_lock);
    return {{"batches", _batches}, {"events", _events}, {"duplicates", _duplicates}};
}

void EventInbox::Reset() {
    std::lock_guard guard(_lock);
    _batches = nlohmann::json::array();
    _events = nlohmann::json::array();
    _eventIds.clear();
    _duplicates = 0;
}

}  // namespace DevHostTool
