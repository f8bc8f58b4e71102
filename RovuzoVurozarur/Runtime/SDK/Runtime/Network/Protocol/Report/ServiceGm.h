#pragma once
// The classes of the schema file report/app/gmevent/v1/service_gm.proto under their DadodeZOZ::API
// names (see ProtocolTypes.h). Include this one rather than ProtocolTypes.h
// where only these are needed.
#include "report/app/gmevent/v1/service_gm.pb.h"

namespace DadodeZOZ::API {

using ReportGameBatchRequest = ::report::app::gmevent::v1::ReportGameBatchRequest;
using ReportGameBatchResponse = ::report::app::gmevent::v1::ReportGameBatchResponse;
using GameEventItem = ::report::app::gmevent::v1::GameEventItem;

}  // namespace DadodeZOZ::API
