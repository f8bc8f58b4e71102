#pragma once
// The classes of the schema file passport/app/account/v1/account.proto under their DadodeZOZ::API
// names (see ProtocolTypes.h). Include this one rather than ProtocolTypes.h
// where only these are needed.
#include "passport/app/account/v1/account.pb.h"

namespace DadodeZOZ::API {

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

}  // namespace DadodeZOZ::API
