#pragma once
// The backend schema's generated classes under their DadodeZOZ::API names.
//
// The generated code keeps the schema's own packages (common::v1,
// passport::app::account::v1, ...); the rest of the shell names the classes
// through these aliases only. Enumerations are the generated unscoped ones:
// their values are reached as API::Platform::PLATFORM_GOOGLE, and their
// member names (as they travel in headers and texts) come from EnumMember.
//
// The aliases live in DadodeZOZ::API alone: `Environment` and
// `VersionStatus` also name different types of DadodeZOZ::Core.

#include "api/app/asset/v1/asset.pb.h"
#include "common/v1/annotations.pb.h"
#include "common/v1/common.pb.h"
#include "common/v1/error.pb.h"
#include "common/v1/header.pb.h"
#include "common/v1/platform.pb.h"
#include "common/v1/player_type.pb.h"
#include "common/v1/service_type.pb.h"
#include "common/v1/user.pb.h"
#include "config/app/config/v1/config.pb.h"
#include "config/app/data_master/v1/data_master.pb.h"
#include "passport/app/account/v1/account.pb.h"
#include "passport/app/payment/v1/payment.pb.h"
#include "report/app/dmevent/v1/service_dm.pb.h"
#include "report/app/gmevent/v1/game_payload.pb.h"
#include "report/app/gmevent/v1/service_gm.pb.h"
#include "report/app/model/v1/model.pb.h"

namespace DadodeZOZ::API {

// common/v1
using Error = ::common::v1::Error;
using RequestHeaderKey = ::common::v1::RequestHeaderKey;
using ResponseHeaderKey = ::common::v1::ResponseHeaderKey;
using Platform = ::common::v1::Platform;
using PlayerType = ::common::v1::PlayerType;
using ServiceType = ::common::v1::ServiceType;
using PageInfo = ::common::v1::PageInfo;
using IdReq = ::common::v1::IdReq;
using IdsReq = ::common::v1::IdsReq;
using BaseResp = ::common::v1::BaseResp;
using EmptyReq = ::common::v1::EmptyReq;
using OauthUserInfo = ::common::v1::OauthUserInfo;

// api/app/asset/v1
using SaveMeta = ::api::app::asset::v1::SaveMeta;
using GameSummary = ::api::app::asset::v1::GameSummary;
using GetAssetProfileRequest = ::api::app::asset::v1::GetAssetProfileRequest;
using GetAssetProfileResponse = ::api::app::asset::v1::GetAssetProfileResponse;
using ApplyUploadRequest = ::api::app::asset::v1::ApplyUploadRequest;
using ApplyUploadResponse = ::api::app::asset::v1::ApplyUploadResponse;
using CommitUploadRequest = ::api::app::asset::v1::CommitUploadRequest;
using CommitUploadResponse = ::api::app::asset::v1::CommitUploadResponse;
using GetDownloadUrlRequest = ::api::app::asset::v1::GetDownloadUrlRequest;
using GetDownloadUrlResponse = ::api::app::asset::v1::GetDownloadUrlResponse;

// config/app/config/v1
using CheckUpdateRequest = ::config::app::config::v1::CheckUpdateRequest;
using CheckUpdateResponse = ::config::app::config::v1::CheckUpdateResponse;
using VersionStatus = ::config::app::config::v1::VersionStatus;

// config/app/data_master/v1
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

// passport/app/account/v1
using Provider = ::passport::app::account::v1::Provider;
using TokenType = ::passport::app::account::v1::TokenType;
using LoginRequest = ::passport::app::account::v1::LoginRequest;
using LoginResponse = ::passport::app::account::v1::LoginResponse;
using BindRequest = ::passport::app::account::v1::BindRequest;
using BindResponse = ::passport::app::account::v1::BindResponse;
using DeleteAccountRequest = ::passport::app::account::v1::DeleteAccountRequest;
using DeleteAccountResponse = ::passport::app::account::v1::DeleteAccountResponse;
using KeepAliveRequest = ::passport::app::account::v1::KeepAliveRequest;
using KeepAliveResponse = ::passport::app::account::v1::KeepAliveResponse;

// passport/app/payment/v1
using PurchaseType = ::passport::app::payment::v1::PurchaseType;
using OrderStatus = ::passport::app::payment::v1::OrderStatus;
using Payment = ::passport::app::payment::v1::Payment;
using PreparePaymentRequest = ::passport::app::payment::v1::PreparePaymentRequest;
using PreparePaymentResponse = ::passport::app::payment::v1::PreparePaymentResponse;
using VerifyPaymentRequest = ::passport::app::payment::v1::VerifyPaymentRequest;
using VerifyPaymentResponse = ::passport::app::payment::v1::VerifyPaymentResponse;
using FulfillPaymentRequest = ::passport::app::payment::v1::FulfillPaymentRequest;
using FulfillPaymentResponse = ::passport::app::payment::v1::FulfillPaymentResponse;
using CheckVerifyRequest = ::passport::app::payment::v1::CheckVerifyRequest;
using CheckVerifyResponse = ::passport::app::payment::v1::CheckVerifyResponse;
using ListUnfulfilledPaymentsRequest = ::passport::app::payment::v1::ListUnfulfilledPaymentsRequest;
using ListUnfulfilledPaymentsResponse = ::passport::app::payment::v1::ListUnfulfilledPaymentsResponse;
using HandleNotificationRequest = ::passport::app::payment::v1::HandleNotificationRequest;
using HandleNotificationResponse = ::passport::app::payment::v1::HandleNotificationResponse;

// report/app/...
using UserContext = ::report::app::model::v1::UserContext;
using GameEventPayload = ::report::app::gmevent::v1::GameEventPayload;
using ReportGameBatchRequest = ::report::app::gmevent::v1::ReportGameBatchRequest;
using ReportGameBatchResponse = ::report::app::gmevent::v1::ReportGameBatchResponse;
using GameEventItem = ::report::app::gmevent::v1::GameEventItem;
using ReportDMBatchRequest = ::report::app::dmevent::v1::ReportDMBatchRequest;
using ReportDMBatchResponse = ::report::app::dmevent::v1::ReportDMBatchResponse;
using DMEventItem = ::report::app::dmevent::v1::DMEventItem;

}  // namespace DadodeZOZ::API
