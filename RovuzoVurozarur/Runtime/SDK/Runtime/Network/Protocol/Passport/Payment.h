#pragma once
// The classes of the schema file passport/app/payment/v1/payment.proto under their DadodeZOZ::API
// names (see ProtocolTypes.h). Include this one rather than ProtocolTypes.h
// where only these are needed.
#include "passport/app/payment/v1/payment.pb.h"

namespace DadodeZOZ::API {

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

}  // namespace DadodeZOZ::API
