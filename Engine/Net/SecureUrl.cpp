#include "Engine/Net/SecureUrl.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "Engine/Core/Ascii.h"

namespace Engine::SecureUrl {
namespace {

// The host of an "http://" URL without its scheme: the authority up to the
// path, query or fragment, without user information and port; an IPv6
// literal without its brackets.
std::string_view HostOf(std::string_view rest) {
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        return close == std::string_view::npos ? std::string_view() : authority.substr(1, close - 1);
    }
    return authority.substr(0, authority.find(':'));
}

bool IsLoopbackHost(std::string_view host) {
    const std::string text = Ascii::Lower(host);
    if (text == "localhost") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return inet_pton(AF_INET6, text.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

}  // namespace

bool IsAllowed(std::string_view url) {
    constexpr std::string_view https = "https://", http = "http://";
    if (Ascii::StartsWithIgnoringCase(url, https)) return url.size() > https.size();
    return Ascii::StartsWithIgnoringCase(url, http) && IsLoopbackHost(HostOf(url.substr(http.size())));
}

}  // namespace Engine::SecureUrl
