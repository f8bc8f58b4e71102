#pragma once
// The classes of the schema file config/app/config/v1/config.proto under their DadodeZOZ::API
// names (see ProtocolTypes.h). Include this one rather than ProtocolTypes.h
// where only these are needed.
#include "config/app/config/v1/config.pb.h"

namespace DadodeZOZ::API {

using CheckUpdateRequest = ::config::app::config::v1::CheckUpdateRequest;
using CheckUpdateResponse = ::config::app::config::v1::CheckUpdateResponse;
using VersionStatus = ::config::app::config::v1::VersionStatus;

}  // namespace DadodeZOZ::API
