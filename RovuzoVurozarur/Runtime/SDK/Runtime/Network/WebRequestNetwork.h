#pragma once
// WebRequestNetwork: the backend transport on the wire. Each Send is one HTTP
// POST of the request message (WireBody: encoded, gzip-compressed when that
// pays, AES-256-GCM-enciphered under the key of the configured secret) and
// ends in exactly one of the caller's callbacks, queued to the main thread.
//
// Request: URL from UrlBuilder for the service type and the schema's path
// for the message; https only, plain http only to a loopback host
// (BackendUrlPolicy). Headers in order: the common ones
// (Network::GetCommonRequestHeaderInfo), "Accept-Encoding: gzip" while
// compression is on, "Authorization: Bearer <token>" when the method does
// not skip authorization and the account holds an access token, and
// "x-content-encoding: gzip" for a compressed body. Time-out:
// APIServerTimeout for the whole exchange. No redirect is followed: the
// sealed body and the headers go to the configured host alone, and a
// redirect answer fails the request.
//
// Response: a body larger than NetworkCompressionUtil::MaxDecompressedBytes
// (16 MiB) is stopped there and fails the request (Unknown, the transfer's
// text naming the limit), whatever it announced. The body (empty means no
// message) is deciphered, gunzipped when "x-content-encoding" says gzip (any
// case) while compression is on, and decoded as the response class. The outcome is read from "x-err-code": 0
// or below is success, above 0 a failure with that code and "x-err-msg";
// missing or empty is a failure with Cancelled (1), a value that is not a
// 32-bit integer a failure with Unknown (2). Codes 101 (AuthInvalidToken)
// and 102 (AuthKickOut) first raise EventSDkError (NetworkTokenExpireError,
// NetworkRefreshTokenExpireError, with the access token the request carried)
// on the event bus, synchronously.
//
// Failures, as (code, message): types that do not pair by name, Unknown
// "request and response type not match", called at once (the only callback
// that is not queued); no network, Unknown "no network"; a request that
// cannot be built (bad URL, header or encoding), the connection, time-out or
// an HTTP status of 400 or more, Unknown and the failure's text; a body that
// does not decipher or decode, Unknown and the error's text, followed by
// EventExceptionTriggered. The transport never retries, and neither does
// the HTTP layer below it: a request whose kept-alive connection dies before
// the answer fails as a connection failure rather than reaching the backend
// twice.
//
// Main thread: Send and the routines it starts on the update driver; only
// the HTTP transfer runs elsewhere.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "Engine/Net/WebRequest.h"
#include "Engine/Scene/Routine.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Network.h"

namespace DadodeZOZ::Network {

class WebRequestNetwork : public Network {
public:
    WebRequestNetwork() = default;

    // Request compression, "Accept-Encoding" and response decompression
    // together; on at construction.
    bool EnableCompression() const { return _enableCompression; }
    void SetEnableCompression(bool enable) { _enableCompression = enable; }

    using Network::Send;
    void Send(const google::protobuf::Message& send, const google::protobuf::Message& responseType,
              MessageHandler onResponse, CodedErrorHandler onError, API::ServiceType serviceType) override;

    // The common headers, then "Accept-Encoding" while compression is on.
    void FillRequestHeader(Engine::WebRequest& request);
    // The 32-byte key of the current secret, anew on every call.
    std::vector<std::uint8_t> GetAesKeyFromSecret() const;

    // The request class's name contains "Request", the response class's
    // "Response", and they are equal once every "Request" and "Response" is
    // taken out (LoginRequest pairs with LoginResponse only).
    static bool TypesPair(std::string_view requestName, std::string_view responseName);

private:
    struct Exchange;

    void BuildRequest(Exchange& exchange, const google::protobuf::Message& send, API::ServiceType serviceType);
    // The token sent, empty when none was.
    std::string FillAuthorizationHeader(Engine::WebRequest& request, const google::protobuf::Descriptor& requestType);
    Engine::Routine AwaitExchange(std::shared_ptr<Exchange> exchange, std::weak_ptr<void> alive);
    void Complete(Exchange& exchange);
    MessagePtr DecodeData(const Engine::WebRequest& request, const google::protobuf::Message& responseType);
    void SaveServerTimeOf(const Engine::WebRequest& request);

    bool _enableCompression = true;
};

}  // namespace DadodeZOZ::Network
