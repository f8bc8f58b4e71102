/*
 * Posts a protobuf request and answers its caller through a response or an error callback. Send
 * checks the type pair and the network, BuildRequest fills an Exchange and starts the operation,
 * and AwaitExchange waits for it and passes the result to Complete. Complete decodes the body,
 * stores the server time and then chooses the callback by the x-err-code header. The Exchange
 * carries what must last across the wait, while the compression flag and the secret serve both
 * packing and opening.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/WebRequestNetwork.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <exception>
#include <optional>
#include <string>

#include "Engine/Console/Console.h"
#include "Engine/Core/Ascii.h"
#include "Engine/Core/Demangle.h"
#include "Engine/Core/Exception.h"
#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/Core/Loop/Loop.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Text.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/EventBus.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/SDKEvents.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Interface/IAccountStatus.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/BackendUrlPolicy.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/CallbackWrapper.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/HeaderUtils.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/NetworkCompressionUtil.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/EnumMember.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/RequestRoute.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/ResponseHeaderUtils.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/ServerTimeHeader.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/UrlBuilder.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/WireBody.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/KeyFromSecret.h"

namespace DadodeZOZ::Network {

ENGINE_REGISTER_CLASS(WebRequestNetwork, Network);

namespace {

namespace Format = RovuzoVurozarur::Utility::Text;
using API::Error;
using RequestKey = API::RequestHeaderKey;
using ResponseKey = API::ResponseHeaderKey;

// Cuts every occurrence of word out of text; word must not be empty, or the position would never
// advance.
std::string RemoveAll(std::string_view text, std::string_view word) {
    std::string out;
    for (std::size_t at = 0;;) {
        const std::size_t next = text.find(word, at);
        // On the last pass next is npos, and substr clamps the oversized count to the end of the
        // text.
        out.append(text.substr(at, next - at));
        if (next == std::string_view::npos) return out;
        at = next + word.size();
    }
}

// The whole text as a number of T, or none (a "+" sign is allowed).
template <class T>
std::optional<T> ParseWhole(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing characters and values outside the range of T both give none, so "12x" is not read
    // as 12.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Follows a chain of nested exceptions down to the first one that wraps nothing, by rethrowing
// each in turn. An exception that is not a nested_exception ends the walk in the catch-all.
std::exception_ptr Innermost(std::exception_ptr error) {
    for (;;) {
        try {
            std::rethrow_exception(error);
        } catch (const std::nested_exception& nested) {
            if (!nested.nested_ptr()) return error;
            // Replacing error here does not invalidate nested, because the running handler still
            // holds the exception.
            error = nested.nested_ptr();
        } catch (...) {
            return error;
        }
    }
}

// "Full.Type.Name: message", the text a failure is reported with.
std::string FullText(const std::exception_ptr& error) {
    // An exception_ptr cannot be inspected directly, so it is rethrown and caught to reach its
    // type and message.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        return Engine::DottedName(typeid(exception)) + ": " + exception.what();
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace

// State of one request from Send to Complete, shared with the waiting routine. It owns the web
// request, which has to stay alive while its operation runs.
struct WebRequestNetwork::Exchange {
    Exchange(MessageHandler onResponse, CodedErrorHandler onError)
        : wrapper(std::move(onResponse), std::move(onError)) {}

    std::string requestName;
    // Not owned: the caller's message must outlive the exchange, since DecodeData calls New on it
    // after the wait.
    const google::protobuf::Message* responseType = nullptr;
    CallbackWrapper wrapper;
    std::string url;
    std::string accessToken;  // the one the Authorization header carried
    std::unique_ptr<Engine::WebRequest> request;
    Engine::AsyncOperationPtr operation;
};

// "LoginRequest" and "LoginResponse" both reduce to "Login" and match. The two find tests keep out
// names without the words, such as "Login" paired with "Login".
bool WebRequestNetwork::TypesPair(std::string_view requestName, std::string_view responseName) {
    return requestName.find("Request") != std::string_view::npos &&
           responseName.find("Response") != std::string_view::npos &&
           RemoveAll(requestName, "Request") == RemoveAll(responseName, "Response");
}

void WebRequestNetwork::Send(const google::protobuf::Message& send, const google::protobuf::Message& responseType,
                             MessageHandler onResponse, CodedErrorHandler onError, API::ServiceType serviceType) {
    const std::string& requestName = send.GetDescriptor()->name();
    const std::string& responseName = responseType.GetDescriptor()->name();
    if (!TypesPair(requestName, responseName)) {
        Engine::Console::Warning(
            Format::Format("request type {0} response type {1} not match", requestName, responseName));
        // The wrapper does not exist yet, so the handler is tested and called directly. As with
        // the other early failures, the callback runs before Send returns.
        if (onError) onError(Error::UNKNOWN, "request and response type not match", nullptr);
        return;
    }

    auto exchange = std::make_shared<Exchange>(std::move(onResponse), std::move(onError));
    exchange->requestName = requestName;
    exchange->responseType = &responseType;
    if (!HasNetwork()) {
        exchange->wrapper.OnError(Error::UNKNOWN, "no network", nullptr);
        return;
    }
    try {
        BuildRequest(*exchange, send, serviceType);
    } catch (...) {
        // Reported like a failed exchange rather than lost: the caller waits
        // for exactly one callback.
        const std::string text = FullText(std::current_exception());
        Engine::Console::Error("Request Error: " + text + ", URL: " + exchange->url);
        exchange->wrapper.OnError(Error::UNKNOWN, text, nullptr);
        return;
    }
    // Only the weak token of the transport goes along, so a pending exchange does not keep the
    // transport alive.
    RovuzoVurozarur::Utility::Loop::StartRoutine(AwaitExchange(std::move(exchange), Alive()));
}

void WebRequestNetwork::BuildRequest(Exchange& exchange, const google::protobuf::Message& send,
                                     API::ServiceType serviceType) {
    // The URL is stored before anything else can fail, so that the error log in Send can name it.
    exchange.url = UrlBuilder::Get(serviceType, GetApiEndpoint(send.GetDescriptor()));
    // Checked before the body is packed and the token attached; the exception ends in Send's catch
    // block, which reports it through OnError.
    if (!BackendUrlPolicy::IsAllowed(exchange.url)) {
        throw Engine::ArgumentException(BackendUrlPolicy::RefusalMessage(exchange.url));
    }
    WireBody::Packed body = WireBody::Pack(send, _enableCompression, GetAesKeyFromSecret());

    auto request = std::make_unique<Engine::WebRequest>(exchange.url, "POST");
    request->SetBody(Engine::RequestBody::Raw(std::move(body.blob)));
    FillRequestHeader(*request);
    exchange.accessToken = FillAuthorizationHeader(*request, *send.GetDescriptor());
    // The header follows what Pack actually did rather than _enableCompression, since it must
    // describe the bytes being sent.
    if (body.compressed) {
        request->SetRequestHeader(HeaderUtils::ToHttpKey(RequestKey::REQ_X_CONTENT_ENCODING),
                                  NetworkCompressionUtil::ContentEncodingGzip);
    }
    request->SetTimeout(APIServerTimeout);
    // The blob never needs more than the unpacked size cap: gzip does not grow it past that.
    request->SetMaxBodyBytes(NetworkCompressionUtil::MaxDecompressedBytes);
    // A followed redirect could take the request to a URL that the policy check above has not
    // seen.
    request->SetRedirects(Engine::WebRequest::Redirects::None);
    // Sending must come before the move, which empties the local pointer. The request object
    // itself stays at its address, so the running operation is not disturbed.
    exchange.operation = request->Send();
    exchange.request = std::move(request);
}

void WebRequestNetwork::FillRequestHeader(Engine::WebRequest& request) {
    for (const auto& [name, value] : GetCommonRequestHeaderInfo()) request.SetRequestHeader(name, value);
    // Gzip is offered only while compression is on, because DecodeData unpacks gzip only under the
    // same flag.
    if (_enableCompression) request.SetRequestHeader("Accept-Encoding", NetworkCompressionUtil::ContentEncodingGzip);
}

// Returns the token that was attached, or an empty string when the request skips authorization, no
// account status is registered or the account has no token. In these cases no Authorization header
// is set here.
std::string WebRequestNetwork::FillAuthorizationHeader(Engine::WebRequest& request,
                                                       const google::protobuf::Descriptor& requestType) {
    if (API::RequestRoute::SkipsAuth(requestType)) return {};
    Core::SDK& sdk = Core::Singleton<Core::SDK>::Instance();
    if (!sdk.CanResolve<Core::IAccountStatus>()) return {};
    std::string token = sdk.Resolve<Core::IAccountStatus>()->Token();
    if (!token.empty())
        request.SetRequestHeader(HeaderUtils::ToHttpKey(RequestKey::REQ_AUTHORIZATION), "Bearer " + token);
    return token;
}

// Derived anew on each call, so an answer is opened with the secret as it is when the answer
// arrives, not when the request left.
std::vector<std::uint8_t> WebRequestNetwork::GetAesKeyFromSecret() const { return Save::KeyFromSecret(Secret()); }

// After the yield, the transport may have been destroyed, so alive must be tested before any
// member is touched. The exchange is a by-value parameter and so lives in the coroutine's own
// frame.
Engine::Routine WebRequestNetwork::AwaitExchange(std::shared_ptr<Exchange> exchange, std::weak_ptr<void> alive) {
    co_yield exchange->operation;
    if (alive.expired()) co_return;  // the transport is gone: nobody is left to answer for
    Complete(*exchange);
    // Released only now, since Complete reads the result, headers and body through it.
    exchange->request.reset();
}

void WebRequestNetwork::Complete(Exchange& exchange) {
    const Engine::WebRequest& request = *exchange.request;
    // Without a Success result, neither headers nor body are read, and the handler gets the
    // request's own error text with a null response.
    if (request.Result() != Engine::WebRequestResult::Success) {
        Engine::Console::Error("Request Error: " + request.Error() + ", URL: " + exchange.url);
        exchange.wrapper.OnError(Error::UNKNOWN, request.Error(), nullptr);
        return;
    }
    try {
        // Decoding comes before the error code is looked at, so a body that cannot be opened ends
        // in the outer catch whatever x-err-code says.
        MessagePtr response = DecodeData(request, *exchange.responseType);
        // A failure to store the time is logged and stops here, so it cannot cost the caller the
        // response.
        try {
            SaveServerTimeOf(request);
        } catch (...) {
            Engine::Console::Error(FullText(std::current_exception()));
        }

        const auto codeText = request.GetResponseHeader(ResponseHeaderUtils::ToHttpKey(ResponseKey::RESP_X_ERR_CODE));
        std::string message =
            request.GetResponseHeader(ResponseHeaderUtils::ToHttpKey(ResponseKey::RESP_X_ERR_MSG)).value_or("");
        // This value stands when the header is missing or empty; a readable header replaces it.
        int code = Error::CANCELLED;
        if (codeText && !codeText->empty()) {
            if (const auto parsed = ParseWhole<std::int32_t>(*codeText)) {
                code = *parsed;
            } else {
                // An outcome nobody can read is no success.
                code = Error::UNKNOWN;
                if (message.empty()) message = "unreadable x-err-code: " + *codeText;
            }
        }
        // Zero and negative codes count as success: "0" and "-3" lead to OnResponse, "7" to
        // OnError. The response can be null here, because an empty body decodes to null.
        if (code <= 0) {
            exchange.wrapper.OnResponse(std::move(response));
            return;
        }
        const auto error = static_cast<Error>(code);
        Engine::Console::Error(Format::Format("http {0} errno: {1} errmsg: {2}", exchange.requestName,
                                              API::EnumMember::Name(error), message));
        // Both events go out before the error handler runs. They carry the token this request was
        // sent with, which may no longer be the current one.
        if (error == Error::AUTH_INVALID_TOKEN) {
            Core::EventBus::Dispatch(
                Core::EventSDkError(Core::SDKErrorCode::NetworkTokenExpireError, message, exchange.accessToken));
        } else if (error == Error::AUTH_KICK_OUT) {
            Core::EventBus::Dispatch(
                Core::EventSDkError(Core::SDKErrorCode::NetworkRefreshTokenExpireError, message, exchange.accessToken));
        }
        // Unlike the other failures, a coded error still hands over the decoded response, if there
        // was a body.
        exchange.wrapper.OnError(error, message, std::move(response));
    } catch (...) {
        // The log, the handler and the event all get the innermost cause instead of the exceptions
        // wrapped around it.
        const std::exception_ptr error = Innermost(std::current_exception());
        const std::string text = FullText(error);
        Engine::Console::Error(Format::Format("Request Exception: {0}, URL: {1}", text, exchange.url));
        exchange.wrapper.OnError(Error::UNKNOWN, text, nullptr);
        Core::EventBus::Dispatch(Core::EventExceptionTriggered(error, 0, exchange.requestName));
    }
}

MessagePtr WebRequestNetwork::DecodeData(const Engine::WebRequest& request,
                                         const google::protobuf::Message& responseType) {
    const std::vector<std::uint8_t>& body = request.Data();
    // An empty body gives null rather than a default message, so handlers must expect a null
    // response.
    if (body.empty()) return nullptr;
    // Unpacking needs both the local flag and the answer's header; the header's case does not
    // matter, so "GZIP" works too.
    const bool gunzip =
        _enableCompression &&
        Engine::Ascii::EqualIgnoringCase(
            request.GetResponseHeader(ResponseHeaderUtils::ToHttpKey(ResponseKey::RESP_X_CONTENT_ENCODING))
                .value_or(""),
            NetworkCompressionUtil::ContentEncodingGzip);
    // New creates an empty message of the same concrete class, so one code path can decode any
    // response type.
    MessagePtr message(responseType.New());
    WireBody::Open(body, gunzip, GetAesKeyFromSecret(), *message);
    return message;
}

// A missing, empty or unreadable header leaves the saved time as it was, and "abc" is dropped
// without a log entry. Exceptions from SaveServerTime pass through to the inner catch in Complete.
void WebRequestNetwork::SaveServerTimeOf(const Engine::WebRequest& request) {
    const auto text = request.GetResponseHeader(ResponseHeaderUtils::ToHttpKey(ResponseKey::RESP_X_SERVER_TIME));
    if (!text || text->empty()) return;
    if (const auto serverTime = ServerTimeHeader::Parse(*text)) SaveServerTime(*serverTime);
}

}  // namespace DadodeZOZ::Network
