#pragma once
// The classes of the schema file report/app/gmevent/v1/game_payload.proto under their DadodeZOZ::API
// names (see ProtocolTypes.h). Include this one rather than ProtocolTypes.h
// where only these are needed.
#include "report/app/gmevent/v1/game_payload.pb.h"

namespace DadodeZOZ::API {

using GameEventPayload = ::report::app::gmevent::v1::GameEventPayload;

}  // namespace DadodeZOZ::API
