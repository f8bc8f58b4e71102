#pragma once
// WireBody: a backend message in the body form it travels in.
//
// Out: the message's protocol-buffer encoding, gzip-compressed when
// compression is on and it pays (NetworkCompressionUtil), then enciphered
// into an AesGcmCipher blob. Even an empty message gives a 28-byte blob.
// In: the blob deciphered, gunzipped when the answer says so, and decoded.
//
// Failures are raised: an undecipherable blob after the console line
// "Decrypt failed: <reason>", an encoding that does not decode as
// Engine::FormatException, a body expanding past the size limit as
// DecompressionLimitException. A gzip stream that does not unpack is read as
// it is (and then as a rule fails to decode).
//
// Thread safe: no shared state.
#include <google/protobuf/message.h>

#include <cstdint>
#include <span>
#include <vector>

namespace DadodeZOZ::Network::WireBody {

struct Packed {
    std::vector<std::uint8_t> blob;
    bool compressed = false;  // sent with "x-content-encoding: gzip"
};

Packed Pack(const google::protobuf::Message& message, bool enableCompression, std::span<const std::uint8_t> key);

// Decodes the blob into `message` (cleared first).
void Open(std::span<const std::uint8_t> blob, bool gunzip, std::span<const std::uint8_t> key,
          google::protobuf::Message& message);

}  // namespace DadodeZOZ::Network::WireBody
