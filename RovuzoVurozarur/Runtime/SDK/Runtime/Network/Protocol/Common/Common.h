#pragma once
// The classes of the schema file common/v1/common.proto under their DadodeZOZ::API
// names (see ProtocolTypes.h). Include this one rather than ProtocolTypes.h
// where only these are needed.
#include "common/v1/common.pb.h"

namespace DadodeZOZ::API {

using PageInfo = ::common::v1::PageInfo;
using IdReq = ::common::v1::IdReq;
using IdsReq = ::common::v1::IdsReq;
using BaseResp = ::common::v1::BaseResp;
using EmptyReq = ::common::v1::EmptyReq;

}  // namespace DadodeZOZ::API
