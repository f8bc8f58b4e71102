#pragma once
// The classes of the schema file common/v1/error.proto under their DadodeZOZ::API
// names (see ProtocolTypes.h). Include this one rather than ProtocolTypes.h
// where only these are needed.
#include "common/v1/error.pb.h"

namespace DadodeZOZ::API {

using Error = ::common::v1::Error;

}  // namespace DadodeZOZ::API
