/*
 * Derives a header name from a member name by cutting the prefix and then rewriting ASCII
 * characters in place.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/HeaderKeyFallback.h"

#include <algorithm>

namespace DadodeZOZ::Network::Detail {

std::string FallbackHeaderName(std::string memberName, std::string_view prefix) {
    // The match is case-sensitive and comes before lower-casing; a name without the prefix is kept
    // whole.
    if (memberName.starts_with(prefix)) memberName.erase(0, prefix.size());
    for (char& c : memberName) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c == '_') c = '-';
    }
    return memberName;
}

}  // namespace DadodeZOZ::Network::Detail
