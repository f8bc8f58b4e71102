#pragma once
// gzip streams (RFC 1952) for wire bodies, as the shell compresses them.
//
// Thread safe: pure functions.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace DevHostTool::Gzip {

// The gzip stream of data at the default level; nothing when zlib fails.
std::optional<std::vector<std::uint8_t>> Compress(std::span<const std::uint8_t> data);

// The content of one complete gzip stream; nothing when the data is not one.
std::optional<std::vector<std::uint8_t>> Decompress(std::span<const std::uint8_t> data);

}  // namespace DevHostTool::Gzip
