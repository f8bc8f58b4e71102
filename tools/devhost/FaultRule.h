#pragma once
// One injected fault: what the devhost does to requests for one path, so tests
// can see the shell cope with slow, failing and vanishing hosts.
//
// JSON form: {"path": "/v1/account/login", "delayMs": 200, "status": 503,
// "drop": false, "errCode": 101, "errMsg": "token expired", "times": 2}. The
// delay comes first; then a drop closes the connection without any answer, a
// status answers with that HTTP status and no body, or, on a wire path, an
// error code answers the backend's way: HTTP 200 with "x-err-code" and
// "x-err-msg" and no message, the service untouched. "dropAfterHandler": true
// runs the wire path's handler and then closes the connection instead of
// answering: the service did the work, the client never hears of it (the
// lost answer a retrying client must survive). "times" limits the rule to the
// next n requests (every request when absent). "answerDelayMs" holds the
// answer of a request the service has already handled, so a later request
// can be answered first, until the delay passes or the control command
// "releaseHeldAnswers" sends it.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace DevHostTool {

struct FaultRule {
    std::string path;  // exact request path, without the query
    int delayMs = 0;
    int answerDelayMs = 0;
    int status = 0;  // 0 = no failure status
    bool drop = false;
    bool dropAfterHandler = false;
    int errCode = 0;  // 0 = no forced error code
    std::string errMsg;
    std::optional<int> times;

    // std::invalid_argument with the reason when the object is not a rule.
    static FaultRule FromJson(const nlohmann::json& json);
};

}  // namespace DevHostTool
