/*
 * To send, a test applies Gzip if wanted and then Seal; to read, it applies Open and then Gunzip
 * if the answer is flagged.
 */
#pragma once
// Composes and reads wire bodies the way the shell does, straight from the
// cipher and zlib, so the devhost's own codec is not used to test itself.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/AesGcmCipher.h"

namespace WireMessages {

using Bytes = std::vector<std::uint8_t>;

inline Bytes Gzip(const Bytes& data) {
    z_stream stream{};
    // 15 is the largest window, and adding 16 selects the gzip wrapper instead of the zlib one.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // This bound leaves room for the whole output, so one call with Z_FINISH is enough.
    Bytes out(deflateBound(&stream, data.size()));
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

inline Bytes Gunzip(const Bytes& data) {
    z_stream stream{};
    inflateInit2(&stream, 15 + 16);
    // Room for 1 MiB of output; a longer message does not reach the end of its stream.
    Bytes out(1 << 20);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&stream, Z_FINISH);
    // Broken, cut off or too long input gives an empty result, the same as a valid empty message.
    out.resize(result == Z_STREAM_END ? stream.total_out : 0);
    inflateEnd(&stream);
    return out;
}

inline std::string Seal(const Bytes& plain, const Bytes& key) {
    const Bytes blob = DadodeZOZ::Save::AesGcmCipher::Encrypt(plain, key);
    return {blob.begin(), blob.end()};
}

inline Bytes Open(const std::string& body, const Bytes& key) {
    return DadodeZOZ::Save::AesGcmCipher::Decrypt(Bytes(body.begin(), body.end()), key);
}

inline Bytes Text(std::string_view text) { return {text.begin(), text.end()}; }

}  // namespace WireMessages
