#pragma once
// The classes of the schema file api/app/asset/v1/asset.proto under their DadodeZOZ::API
// names (see ProtocolTypes.h). Include this one rather than ProtocolTypes.h
// where only these are needed.
#include "api/app/asset/v1/asset.pb.h"

namespace DadodeZOZ::API {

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

}  // namespace DadodeZOZ::API
