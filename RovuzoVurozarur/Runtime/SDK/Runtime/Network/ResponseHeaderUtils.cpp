/*
 * Maps response header keys to HTTP names, with a switch for the fixed spellings and a name built
 * from the enumeration member for the rest.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/ResponseHeaderUtils.h"

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/HeaderKeyFallback.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/EnumMember.h"

namespace DadodeZOZ::Network::ResponseHeaderUtils {

std::string ToHttpKey(API::ResponseHeaderKey key) {
    using Key = API::ResponseHeaderKey;
    switch (key) {
        case Key::RESP_X_SERVER_TIME: return "x-server-time";
        case Key::RESP_X_ERR_CODE: return "x-err-code";
        case Key::RESP_X_ERR_MSG: return "x-err-msg";
        // The mixed case here is harmless to matching, since HTTP header names are
        // case-insensitive.
        case Key::RESP_CACHE_CONTROL: return "Cache-Control";
        case Key::RESP_CONTENT_TYPE: return "Content-Type";
        case Key::RESP_X_CONTENT_ENCODING: return "x-content-encoding";
        default: return Detail::FallbackHeaderName(API::EnumMember::Name(key), "Resp");
    }
}

}  // namespace DadodeZOZ::Network::ResponseHeaderUtils
