/*
 * Compresses and decompresses whole buffers in memory with zlib. Both functions give nothing on
 * failure, never partial output, and release the zlib state on each path after a successful init.
 */
#include "tools/devhost/Gzip.h"

#include <zlib.h>

#include <climits>

namespace DevHostTool::Gzip {
namespace {

constexpr int GzipWindowBits = 15 + 16;  // 15-bit window, gzip wrapper

}  // namespace

std::optional<std::vector<std::uint8_t>> Compress(std::span<const std::uint8_t> data) {
    // zlib counts the available input in a 32-bit field, so a larger size would be cut short.
    if (data.size() > UINT_MAX) return std::nullopt;
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, GzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return std::nullopt;
    }
    // The bound is asked for after the init because it depends on the stream's settings. It leaves
    // room for the whole result, so a single deflate call can finish.
    std::vector<std::uint8_t> out(deflateBound(&stream, static_cast<uLong>(data.size())));
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) return std::nullopt;
    return out;
}

std::optional<std::vector<std::uint8_t>> Decompress(std::span<const std::uint8_t> data) {
    if (data.size() > UINT_MAX) return std::nullopt;
    z_stream stream{};
    if (inflateInit2(&stream, GzipWindowBits) != Z_OK) return std::nullopt;
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    std::vector<std::uint8_t> out;
    std::uint8_t buffer[64 * 1024];
    int result = Z_OK;
    // Each round drains up to 64 KiB. Truncated input ends the loop too, since inflate reports
    // Z_BUF_ERROR once it can make no progress.
    while (result == Z_OK) {
        stream.next_out = buffer;
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        out.insert(out.end(), buffer, buffer + (sizeof buffer - stream.avail_out));
    }
    // Bytes left after the stream's end count as failure, so two gzip streams in a row are
    // refused.
    const bool complete = result == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    if (!complete) return std::nullopt;
    return out;
}

}  // namespace DevHostTool::Gzip
