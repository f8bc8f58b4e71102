#pragma once
// ResponseHeaderUtils: the HTTP name of a response header key of the backend
// schema ("x-server-time", "x-err-code", ...). A key outside the table takes
// its member name without the leading "Resp", lower-cased, "_" as "-":
// RespXTraceId gives "xtraceid".
//
// Thread safe: a pure function.
#include <string>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/Common/Header.h"

namespace DadodeZOZ::Network::ResponseHeaderUtils {

std::string ToHttpKey(API::ResponseHeaderKey key);

}  // namespace DadodeZOZ::Network::ResponseHeaderUtils
