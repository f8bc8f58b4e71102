/*
 * Wraps the transport's gzip for the experiment calls so that callers get a plain byte vector
 * back, whichever path was taken. Both functions are stateless and hand back a copy of the input
 * when the gzip layer gives no result, which lets a body still travel or be parsed as it is.
 */
#include "VizaZizizu/VizaZizizuCompression.h"

#include "Engine/Console/Console.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/NetworkCompressionUtil.h"

namespace DadodeZOZ::VizaZizizu::VizaZizizuCompression {
namespace {

namespace Gzip = Network::NetworkCompressionUtil;

std::vector<std::uint8_t> Copy(std::span<const std::uint8_t> data) { return {data.begin(), data.end()}; }

}  // namespace

std::vector<std::uint8_t> CompressGZip(std::span<const std::uint8_t> data) {
    if (data.size() < Gzip::CompressMinBytes) return Copy(data);
    const auto packed = Gzip::Compress(data);
    if (!packed) {
        Engine::Console::Error("VizaZizizu GZip compress failed: the gzip stream could not be written");
        return Copy(data);
    }
    // 300 bytes that pack to 300 or more go out unpacked, because BuildBody reads equal sizes as
    // "not compressed".
    return packed->size() < data.size() ? *packed : Copy(data);
}

std::vector<std::uint8_t> DecompressGZip(std::span<const std::uint8_t> data) {
    if (data.empty()) return {};
    auto unpacked = Gzip::Decompress(data);  // DecompressionLimitException passes through
    if (!unpacked) {
        Engine::Console::Error("VizaZizizu GZip decompress failed: not a gzip stream");
        return Copy(data);
    }
    return std::move(*unpacked);
}

}  // namespace DadodeZOZ::VizaZizizu::VizaZizizuCompression
