#pragma once
// The backend wire form, the devhost's side of it. A request body is the
// AES-256-GCM blob (nonce | cipher text | tag) of the message's encoding,
// gzip-compressed first when "x-content-encoding" says "gzip". An answer
// carries "x-server-time" (Unix ms), "x-err-code" and "x-err-msg"; its body
// is enciphered the same way, compressed first (and flagged with
// "x-content-encoding: gzip") when the request accepts gzip and the body is
// at least 128 bytes and gzip makes it strictly shorter. The key is the
// service secret's, by the shell's key-from-a-secret rule.
//
// Thread safety: immutable after construction.
#include <httplib.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "tools/devhost/WireHandler.h"

namespace DevHostTool {

class WireCodec {
public:
    static constexpr std::size_t CompressMinBytes = 128;

    explicit WireCodec(std::string_view secret);

    // The plain message bytes of a request; throws (std::exception) with the
    // reason when the body does not decipher or unpack.
    std::vector<std::uint8_t> OpenRequest(const httplib::Request& request) const;

    // Writes the answer's headers and enciphered body.
    void WriteAnswer(const httplib::Request& request, const WireAnswer& answer, httplib::Response& response) const;

private:
    std::vector<std::uint8_t> _key;
};

}  // namespace DevHostTool
