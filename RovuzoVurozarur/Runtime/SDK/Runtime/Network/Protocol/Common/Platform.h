#pragma once
// The classes of the schema file common/v1/platform.proto under their DadodeZOZ::API
// names (see ProtocolTypes.h). Include this one rather than ProtocolTypes.h
// where only these are needed.
#include "common/v1/platform.pb.h"

namespace DadodeZOZ::API {

using Platform = ::common::v1::Platform;

}  // namespace DadodeZOZ::API
