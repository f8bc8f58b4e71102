#pragma once
// What the emulated event-ingestion service received: every batch's envelope
// (app, platform, send time, user context) and its events, each event kept
// once by its event_id, so a batch that the shell sends again after a lost
// answer adds nothing.
//
// Thread safety: every operation locks; any request thread.
#include <cstddef>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/ProtocolTypes.h"
#include "tools/devhost/Refusal.h"

namespace DevHostTool {

class EventInbox {
public:
    // Keeps the batch; refuses, keeping nothing, a batch with an event
    // without an event_id (InvalidArgument).
    std::optional<Refusal> Receive(const DadodeZOZ::API::ReportGameBatchRequest& batch);

    // {"batches": [...], "events": [...], "duplicates": n}; an event's payload
    // appears as its "properties" in the JSON form of protocol values.
    nlohmann::json Snapshot() const;
    void Reset();

private:
    mutable std::mutex _lock;
    nlohmann::json _batches = nlohmann::json::array();
    nlohmann::json _events = nlohmann::json::array();
    std::set<std::string, std::less<>> _eventIds;
    std::size_t _duplicates = 0;
};

}  // namespace DevHostTool
