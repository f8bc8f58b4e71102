/*
 * Turns byte spans into gzip streams and back through zlib, one whole buffer per call. Compress
 * and Decompress answer empty input themselves, hand the rest to Gzip or Gunzip, and turn a
 * failure thrown there into a log line and nullopt, while Gunzip's size limit passes through to
 * the caller. ShouldCompress runs a real Compress to compare sizes, so its caller gets the packed
 * bytes along with the answer.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/NetworkCompressionUtil.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/DecompressionLimitException.h"

namespace DadodeZOZ::Network::NetworkCompressionUtil {
namespace {

namespace Log = RovuzoVurozarur::Log;

constexpr int GzipWindowBits = 15 + 16;  // zlib's flag for a gzip wrapper

std::string ZlibError(const z_stream& stream, int code) {
    return stream.msg ? std::string(stream.msg) : "zlib error " + std::to_string(code);
}

// Sets the stream's input; inputs never exceed uInt here (bodies are far
// below 4 GiB), but a span could, so this refuses rather than truncates.
void SetInput(z_stream& stream, std::span<const std::uint8_t> data) {
    if (data.size() > std::numeric_limits<uInt>::max()) throw std::length_error("input too large for one gzip call");
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
}

std::vector<std::uint8_t> Gzip(std::span<const std::uint8_t> data) {
    z_stream stream{};
    int code = deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, GzipWindowBits, 8, Z_DEFAULT_STRATEGY);
    if (code != Z_OK) throw std::runtime_error(ZlibError(stream, code));
    // deflateBound gives the worst-case size, so one Z_FINISH call has room for the whole stream,
    // and any code but Z_STREAM_END counts as failure.
    std::vector<std::uint8_t> out(deflateBound(&stream, static_cast<uLong>(data.size())));
    SetInput(stream, data);
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    code = deflate(&stream, Z_FINISH);
    const std::string error = code == Z_STREAM_END ? std::string() : ZlibError(stream, code);
    // Cuts the worst-case buffer down to the bytes deflate really wrote.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (!error.empty()) throw std::runtime_error(error);
    return out;
}

std::vector<std::uint8_t> Gunzip(std::span<const std::uint8_t> data) {
    z_stream stream{};
    int code = inflateInit2(&stream, GzipWindowBits);
    if (code != Z_OK) throw std::runtime_error(ZlibError(stream, code));
    // Frees the inflate state on every way out, the throws in the loop included.
    struct End {
        z_stream& stream;
        ~End() { inflateEnd(&stream); }
    } end{stream};

    // The output grows with what inflates, doubling: the size a trailer
    // claims is the sender's word, and a forged one must not reserve memory.
    std::vector<std::uint8_t> out(std::clamp<std::size_t>(data.size() * 4, 256, MaxDecompressedBytes));
    // Length of valid output over all members; stream.total_out would not do, as inflateReset sets
    // it back to zero.
    std::size_t produced = 0;
    SetInput(stream, data);
    for (;;) {
        // Room is made before inflate runs: 1000 input bytes start with 4000 of output, then 8000,
        // 16000 and so on up to the cap. A buffer full at the cap with data still unfinished
        // throws.
        if (produced == out.size()) {
            if (out.size() == MaxDecompressedBytes) throw DecompressionLimitException(MaxDecompressedBytes);
            out.resize(std::min(out.size() * 2, MaxDecompressedBytes));
        }
        // Set again each round because the resize may have moved the buffer.
        stream.next_out = out.data() + produced;
        stream.avail_out = static_cast<uInt>(out.size() - produced);
        code = inflate(&stream, Z_NO_FLUSH);
        produced = out.size() - stream.avail_out;
        if (code == Z_STREAM_END) {
            // Bytes left after a member must start another one; if they do not, the next inflate
            // fails and the output so far is dropped too.
            if (stream.avail_in == 0) break;
            inflateReset(&stream);  // another gzip member follows
            continue;
        }
        // There is output room here, so Z_BUF_ERROR with no input left means the stream was cut
        // short.
        if (code == Z_BUF_ERROR && stream.avail_in == 0) throw std::runtime_error("unexpected end of the gzip stream");
        if (code != Z_OK && code != Z_BUF_ERROR) throw std::runtime_error(ZlibError(stream, code));
    }
    out.resize(produced);
    return out;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> Compress(std::span<const std::uint8_t> data) {
    if (data.empty()) return std::vector<std::uint8_t>();
    try {
        return Gzip(data);
    } catch (const std::exception& error) {
        Log::Error(std::string("GZip compress failed: ") + error.what());
        return std::nullopt;
    }
}

std::optional<std::vector<std::uint8_t>> Decompress(std::span<const std::uint8_t> data) {
    if (data.empty()) return std::vector<std::uint8_t>();
    try {
        return Gunzip(data);
    } catch (const DecompressionLimitException&) {
        // Must stand before the general handler, which would turn the limit into nullopt.
        throw;
    } catch (const std::exception& error) {
        Log::Error(std::string("GZip decompress failed: ") + error.what());
        return std::nullopt;
    }
}

bool ShouldCompress(std::span<const std::uint8_t> data, std::vector<std::uint8_t>& compressed) {
    compressed.clear();
    if (data.size() < CompressMinBytes) return false;
    auto packed = Compress(data);
    // A failed Compress leaves `compressed` empty, and the caller sends the plain bytes.
    if (!packed) return false;
    compressed = std::move(*packed);
    return compressed.size() < data.size();
}

}  // namespace DadodeZOZ::Network::NetworkCompressionUtil
