#pragma once
// The classes of the schema file config/app/data_master/v1/data_master.proto under their DadodeZOZ::API
// names (see ProtocolTypes.h). Include this one rather than ProtocolTypes.h
// where only these are needed.
#include "config/app/data_master/v1/data_master.pb.h"

namespace DadodeZOZ::API {

using ParamType = ::config::app::data_master::v1::ParamType;
using Environment = ::config::app::data_master::v1::Environment;
using Params = ::config::app::data_master::v1::Params;
using CaseParams = ::config::app::data_master::v1::CaseParams;
using Experiment = ::config::app::data_master::v1::Experiment;
using GetParamsRequest = ::config::app::data_master::v1::GetParamsRequest;
using GetParamsResponse = ::config::app::data_master::v1::GetParamsResponse;
using GetRuvudiTiersRequest = ::config::app::data_master::v1::GetRuvudiTiersRequest;
using RuvudiTier = ::config::app::data_master::v1::RuvudiTier;
using GetRuvudiTiersResponse = ::config::app::data_master::v1::GetRuvudiTiersResponse;

}  // namespace DadodeZOZ::API
