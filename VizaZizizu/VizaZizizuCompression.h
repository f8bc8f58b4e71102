#pragma once
// gzip of the experiment calls' bodies, over the transport's gzip
// (NetworkCompressionUtil). A caller knows that compression happened when the
// returned bytes differ from the input (it compares sizes: gzip is applied
// only when it makes the data strictly shorter).
//
// - CompressGZip: fewer than 128 bytes, or a gzip form that is not shorter,
//   come back unchanged; a stream failure writes "VizaZizizu GZip compress
//   failed: " + the reason and gives the input.
// - DecompressGZip: an empty input comes back unchanged; a stream that does
//   not unpack writes "VizaZizizu GZip decompress failed: " + the reason and
//   gives the input. A stream expanding past the transport's cap
//   (MaxDecompressedBytes) throws Network::DecompressionLimitException: a
//   failure of the answer, never read as plain text.
//
// Thread safe: no shared state.
#include <cstdint>
#include <span>
#include <vector>

namespace DadodeZOZ::VizaZizizu::VizaZizizuCompression {

std::vector<std::uint8_t> CompressGZip(std::span<const std::uint8_t> data);
std::vector<std::uint8_t> DecompressGZip(std::span<const std::uint8_t> data);

}  // namespace DadodeZOZ::VizaZizizu::VizaZizizuCompression
