#pragma once
// The development host: one HTTP server on 127.0.0.1 standing in for the
// object-storage host (the version file), the content host (packages) and the
// backend and experiment services (the enciphered wire exchange).
//
// - GET/HEAD: files of the configured static folders, with byte ranges.
// - POST to a registered path: the wire exchange (WireCodec) around the
//   path's handler; an unknown path is 404, a body that does not decipher or
//   unpack 400, a handler that throws 500.
// - POST /__control, never faulted itself, with a JSON object of commands:
//   "faults": [...] replaces the injected faults (see FaultRule), "reset":
//   true resets every state section, "releaseHeldAnswers": true sends every
//   answer an "answerDelayMs" holds now; they may come in one command, the
//   reset first, the release last. Services add commands of their own
//   (AddControlCommand), applied after the faults. Anything else is refused
//   with 400 and changes nothing.
// - GET /__state: {"<section>": <snapshot>, ...} of the state sections, so
//   tests can read what the shell sent.
//
// Usage: register handlers and state sections, Start, talk to BaseUrl(), Stop
// (also on destruction). Start may follow Stop again. Handlers, snapshots and
// resets run on the server's request threads.
#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "tools/devhost/DevHostConfig.h"
#include "tools/devhost/WireHandler.h"

namespace DevHostTool {

class FaultTable;

class DevHost {
public:
    DevHost();
    ~DevHost();
    DevHost(const DevHost&) = delete;
    DevHost& operator=(const DevHost&) = delete;

    // The handler of a wire path, enciphered under the configuration's secret
    // of that name. Registered before Start.
    void AddWireHandler(std::string secretName, std::string path, WireHandler handler);

    // A named part of GET /__state and of the "reset" command. Registered
    // before Start.
    void AddStateSection(std::string name, std::function<nlohmann::json()> snapshot, std::function<void()> reset);

    // A command "<name>": <value> of POST /__control. `prepare` checks the
    // value and answers the change to make, or throws std::invalid_argument
    // (the whole command is then refused with 400 and nothing changes).
    // Registered before Start.
    using ControlCommand = std::function<std::function<void()>(const nlohmann::json& value)>;
    void AddControlCommand(std::string name, ControlCommand prepare);

    // Binds the configured port (any free one for 0) and serves on a thread
    // of its own. Throws std::invalid_argument when a handler names a secret
    // the configuration lacks, std::runtime_error when the port is taken.
    void Start(const DevHostConfig& config);
    void Stop();

    // When each POST to `path` arrived (faulted ones too), in arrival order;
    // for tests that check when the shell sends.
    std::vector<std::chrono::steady_clock::time_point> PostTimes(const std::string& path) const;

    int Port() const;
    std::string BaseUrl() const;  // "http://127.0.0.1:<port>"
    FaultTable& Faults();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace DevHostTool
