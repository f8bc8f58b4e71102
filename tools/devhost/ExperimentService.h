#pragma once
// The emulated experiment service: enciphered JSON under the configuration's
// "experiment" secret, at the paths the schema names for its parameter and
// event calls.
//
// - Parameters: any JSON object is answered with no parameters for the
//   development environment, {"environment": 2, "params": {}}, so the shell
//   keeps its defaults.
// - Events: a JSON object whose "events" is an array; each event is kept and
//   the answer is {}.
// A body that is not such an object fails the exchange (HTTP 500).
//
// Thread safety: any request thread.
#include <mutex>
#include <nlohmann/json.hpp>

#include "tools/devhost/DevHost.h"

namespace DevHostTool {

class ExperimentService {
public:
    // Registers the two calls; the service must outlive the host.
    void AddTo(DevHost& host);

    // {"evaluations": [<request>...], "events": [<event>...]}
    nlohmann::json Snapshot() const;
    void Reset();

private:
    mutable std::mutex _lock;
    nlohmann::json _evaluations = nlohmann::json::array();
    nlohmann::json _events = nlohmann::json::array();
};

}  // namespace DevHostTool
