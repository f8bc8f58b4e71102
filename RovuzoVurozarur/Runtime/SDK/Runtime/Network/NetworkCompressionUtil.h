#pragma once
// NetworkCompressionUtil: gzip (RFC 1952) of backend message bodies.
//
// A request body is compressed only when it is at least CompressMinBytes
// long and gzip makes it strictly shorter; smaller bodies are not tried.
// Failures of the stream are logged through Log::Error ("GZip compress
// failed: ", "GZip decompress failed: ") and answered as none, so the
// caller goes on with the bytes it had.
//
// Decompress stops at MaxDecompressedBytes: a stream that would expand
// further throws DecompressionLimitException instead (a failure to report,
// not one to fall back from). Its output grows as the stream inflates; the
// size a gzip trailer claims reserves nothing.
//
// Thread safe: no shared state.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace DadodeZOZ::Network::NetworkCompressionUtil {

inline constexpr std::size_t CompressMinBytes = 128;
inline constexpr std::string_view ContentEncodingGzip = "gzip";
// Far above any backend message, far below what would strain a device.
inline constexpr std::size_t MaxDecompressedBytes = 16u * 1024u * 1024u;

// The gzip stream (default level); an empty input comes back empty.
std::optional<std::vector<std::uint8_t>> Compress(std::span<const std::uint8_t> data);
// The whole unpacked stream (concatenated members too); an empty input
// comes back empty.
std::optional<std::vector<std::uint8_t>> Decompress(std::span<const std::uint8_t> data);
// Clears `compressed`; for data of at least CompressMinBytes fills it with
// the gzip form and answers whether that is strictly shorter.
bool ShouldCompress(std::span<const std::uint8_t> data, std::vector<std::uint8_t>& compressed);

}  // namespace DadodeZOZ::Network::NetworkCompressionUtil
