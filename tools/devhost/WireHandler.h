#pragma once
// The contract between the wire layer and the emulated services: a handler
// sees a request's plain message bytes (deciphered and unpacked) and answers
// with an outcome and, optionally, plain message bytes; the wire layer does
// the ciphering, compression and outcome headers.
//
// Handlers run on the server's request threads, possibly several at once.
#include <httplib.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace DevHostTool {

struct WireRequest {
    std::string path;
    const httplib::Headers& headers;  // the request's own headers, for the app id, device id, …
    std::vector<std::uint8_t> body;   // the message's encoding
};

struct WireAnswer {
    int errCode = 0;     // "x-err-code": 0 for success, else a code of the backend's error table
    std::string errMsg;  // "x-err-msg"
    // The response message's encoding; none answers an empty HTTP body, which
    // the shell reads as "no response message" (an empty encoding is still
    // sent, enciphered, as a 28-byte blob).
    std::optional<std::vector<std::uint8_t>> body;
};

using WireHandler = std::function<WireAnswer(const WireRequest&)>;

}  // namespace DevHostTool
