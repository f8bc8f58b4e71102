#pragma once
// The classes of the schema file common/v1/player_type.proto under their DadodeZOZ::API
// names (see ProtocolTypes.h). Include this one rather than ProtocolTypes.h
// where only these are needed.
#include "common/v1/player_type.pb.h"

namespace DadodeZOZ::API {

using PlayerType = ::common::v1::PlayerType;

}  // namespace DadodeZOZ::API
