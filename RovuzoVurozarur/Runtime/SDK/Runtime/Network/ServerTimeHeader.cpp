/*
 * Parses the server's clock value and computes its distance from the device clock, refusing values
 * that do not fit instead of wrapping.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/ServerTimeHeader.h"

#include <charconv>
#include <limits>
#include <string>

#include "Engine/Core/Exception.h"

namespace DadodeZOZ::Network::ServerTimeHeader {

std::optional<std::uint64_t> Parse(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Requiring the end to be reached rejects "12ms"; empty text and values above 64 bits fail
    // through the error code.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::int64_t OffsetFrom(std::uint64_t serverTime, std::int64_t now) {
    std::int64_t offset = 0;
    // The range test must come before the cast, which would turn a larger value negative. A server
    // time of 1000 and a now of 1500 give -500.
    if (serverTime > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) ||
        __builtin_sub_overflow(static_cast<std::int64_t>(serverTime), now, &offset))
        throw Engine::ArgumentOutOfRangeException("The server time " + std::to_string(serverTime) +
                                                  " ms is out of range of the clock.");
    return offset;
}

}  // namespace DadodeZOZ::Network::ServerTimeHeader
