#pragma once
// The classes of the schema file common/v1/header.proto under their DadodeZOZ::API
// names (see ProtocolTypes.h). Include this one rather than ProtocolTypes.h
// where only these are needed.
#include "common/v1/header.pb.h"

namespace DadodeZOZ::API {

using RequestHeaderKey = ::common::v1::RequestHeaderKey;
using ResponseHeaderKey = ::common::v1::ResponseHeaderKey;

}  // namespace DadodeZOZ::API
