#pragma once
// The classes of the schema file report/app/dmevent/v1/service_dm.proto under their DadodeZOZ::API
// names (see ProtocolTypes.h). Include this one rather than ProtocolTypes.h
// where only these are needed.
#include "report/app/dmevent/v1/service_dm.pb.h"

namespace DadodeZOZ::API {

using ReportDMBatchRequest = ::report::app::dmevent::v1::ReportDMBatchRequest;
using ReportDMBatchResponse = ::report::app::dmevent::v1::ReportDMBatchResponse;
using DMEventItem = ::report::app::dmevent::v1::DMEventItem;

}  // namespace DadodeZOZ::API
