#pragma once
// The emulated experiment service: enciphered JSON under the configuration's
// "experiment" secret, at the paths the schema names for its parameter and
// event calls.
//
// - Parameters: a JSON object; the answer is the one scripted for its
//   "playerId" (parameters, experiments and "descriptions", sent as
//   scripted), else no parameters for the development environment,
//   {"environment": 2, "params": {}}, so the shell keeps its defaults.
// - Events: a JSON object whose "events" is an array; each event is kept,
//   the batch is logged with its events' sequence numbers, and the answer
//   is {}.
// A body that is not such an object fails the exchange (HTTP 500).
//
// Thread safety: any request thread.
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "tools/devhost/DevHost.h"

namespace DevHostTool {

class ExperimentService {
public:
    // Registers the two calls; the service must outlive the host.
    void AddTo(DevHost& host);

    // What the parameter call answers the player from now on (a JSON
    // object); std::invalid_argument for anything else. Reset forgets it.
    void ScriptAnswer(const std::string& playerId, nlohmann::json answer);

    // {"evaluations": [<request>...], "events": [<event>...],
    //  "batches": [{"appId": …, "playerId": …, "sentAtMs": …, "seqs": [...]}...]}
    nlohmann::json Snapshot() const;
    void Reset();

private:
    mutable std::mutex _lock;
    std::map<std::string, nlohmann::json> _answers;
    nlohmann::json _batches = nlohmann::json::array();
    nlohmann::json _evaluations = nlohmann::json::array();
    nlohmann::json _events = nlohmann::json::array();
};

}  // namespace DevHostTool
