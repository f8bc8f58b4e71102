#pragma once
// The classes of the schema file report/app/model/v1/model.proto under their DadodeZOZ::API
// names (see ProtocolTypes.h). Include this one rather than ProtocolTypes.h
// where only these are needed.
#include "report/app/model/v1/model.pb.h"

namespace DadodeZOZ::API {

using UserContext = ::report::app::model::v1::UserContext;

}  // namespace DadodeZOZ::API
