#pragma once
// The classes of the schema file common/v1/user.proto under their DadodeZOZ::API
// names (see ProtocolTypes.h). Include this one rather than ProtocolTypes.h
// where only these are needed.
#include "common/v1/user.pb.h"

namespace DadodeZOZ::API {

using OauthUserInfo = ::common::v1::OauthUserInfo;

}  // namespace DadodeZOZ::API
