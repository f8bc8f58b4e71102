#pragma once
// The classes of the schema file common/v1/service_type.proto under their DadodeZOZ::API
// names (see ProtocolTypes.h). Include this one rather than ProtocolTypes.h
// where only these are needed.
#include "common/v1/service_type.pb.h"

namespace DadodeZOZ::API {

using ServiceType = ::common::v1::ServiceType;

}  // namespace DadodeZOZ::API
