/*
 * Names request headers from a fixed table, and derives the name from the enum member where the
 * table has no entry.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/HeaderUtils.h"

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/HeaderKeyFallback.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/EnumMember.h"

namespace DadodeZOZ::Network::HeaderUtils {

std::string ToHttpKey(API::RequestHeaderKey key) {
    using Key = API::RequestHeaderKey;
    switch (key) {
        case Key::REQ_X_APP_ID: return "x-app-id";
        case Key::REQ_X_DEVICE_ID: return "x-device-id";
        case Key::REQ_X_PLATFORM: return "x-platform";
        case Key::REQ_X_CLIENT_VERSION: return "x-client-version";
        // HTTP header names ignore case, so the capitals here and the lower-case entries above are
        // equally good to a server.
        case Key::REQ_AUTHORIZATION: return "Authorization";
        case Key::REQ_CONTENT_TYPE: return "Content-Type";
        case Key::REQ_USER_AGENT: return "User-Agent";
        case Key::REQ_X_CONTENT_ENCODING: return "x-content-encoding";
        // The prefix must be spelled "Req", as in the member names, because it is compared before
        // the name is lower-cased.
        default: return Detail::FallbackHeaderName(API::EnumMember::Name(key), "Req");
    }
}

}  // namespace DadodeZOZ::Network::HeaderUtils
