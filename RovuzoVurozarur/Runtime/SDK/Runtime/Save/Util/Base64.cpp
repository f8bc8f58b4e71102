#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/Base64.h"

#include "Engine/Core/Base64.h"
#include "Engine/Core/Exception.h"

namespace DadodeZOZ::Save::Base64 {
namespace {

bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

// The strict codec of the stored protocol forms does the work; this form only
// adds the tolerance for line breaks that text assets carry.
std::string Encode(std::span<const std::uint8_t> data) {
    return Engine::Base64::Encode({reinterpret_cast<const char*>(data.data()), data.size()});
}

std::vector<std::uint8_t> Decode(std::string_view text) {
    std::string compact;
    compact.reserve(text.size());
    for (char c : text)
        if (!IsAsciiSpace(c)) compact.push_back(c);
    std::optional<std::string> bytes = Engine::Base64::Decode(compact);
    if (!bytes) throw Engine::FormatException("The input is not a valid Base-64 string.");
    return {bytes->begin(), bytes->end()};
}

}  // namespace DadodeZOZ::Save::Base64
