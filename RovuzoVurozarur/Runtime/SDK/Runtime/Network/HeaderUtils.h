#pragma once
// HeaderUtils: the HTTP name of a request header key of the backend schema
// ("x-app-id", "Authorization", ...). A key outside the table (unspecified,
// trace, sequence, timestamp, accept, or a number without a member) takes
// its member name without the leading "Req", lower-cased, "_" as "-":
// ReqXTraceId gives "xtraceid".
//
// Thread safe: a pure function.
#include <string>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/Common/Header.h"

namespace DadodeZOZ::Network::HeaderUtils {

std::string ToHttpKey(API::RequestHeaderKey key);

}  // namespace DadodeZOZ::Network::HeaderUtils
