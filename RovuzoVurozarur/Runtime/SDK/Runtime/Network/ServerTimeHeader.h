#pragma once
// ServerTimeHeader: the server clock an answer's "x-server-time" carries
// (Unix time in ms, unsigned decimal), one rule for the backend transport and
// the experiment store.
//
// Thread safe: pure functions.
#include <cstdint>
#include <optional>
#include <string_view>

namespace DadodeZOZ::Network::ServerTimeHeader {

// The header's value as a whole unsigned decimal (a "+" sign is allowed), or
// none.
std::optional<std::uint64_t> Parse(std::string_view text);

// serverTime - now, the offset of the server clock from the device clock;
// Engine::ArgumentOutOfRangeException when it does not fit the clock.
std::int64_t OffsetFrom(std::uint64_t serverTime, std::int64_t now);

}  // namespace DadodeZOZ::Network::ServerTimeHeader
