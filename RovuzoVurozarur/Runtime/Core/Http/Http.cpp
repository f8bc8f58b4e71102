/*
 * Builds text and byte requests, sends them under a time-out and turns their outcome into a value
 * or an exception. Get and the Post overloads prepare a request and hand it to SendText, which
 * owns the time-out and passes both to SendWebRequest. GetBytes follows the same path by itself,
 * because it also listens to the caller's token and reports cancellation differently.
 */
#include "RovuzoVurozarur/Runtime/Core/Http/Http.h"

#include <utility>

#include "Engine/Core/Exception.h"
#include "Engine/Net/RequestBody.h"
#include "RovuzoVurozarur/Runtime/Core/Http/NewRequest.h"
#include "RovuzoVurozarur/Runtime/Core/Http/RequestLifetime.h"

namespace RovuzoVurozarur::Utility::Http {
namespace {

constexpr const char* FormContentType = "application/x-www-form-urlencoded";

// The text requests: the request, then its time-out source; released in the
// reverse order whatever the outcome (the timer holds the source weakly and
// stops with it).
Engine::Task<std::string> SendText(std::shared_ptr<Engine::WebRequest> request, float timeout) {
    Engine::CancellationTokenSource timeoutSource;
    timeoutSource.CancelAfter(timeout);
    // SendWebRequest leaves an unsuccessful request undisposed when it throws, so this guard
    // releases it.
    Detail::RequestRelease release(request);
    co_return co_await SendWebRequest(request, timeoutSource);
}

std::shared_ptr<Engine::WebRequest> PostRequest(std::string url, Engine::RequestBody body) {
    auto request = Detail::NewRequest(std::move(url), "POST", MaxTextBytes);
    request->SetBody(std::move(body));
    return request;
}

}  // namespace

Engine::Task<std::string> Get(std::string url, float timeout) {
    return SendText(Detail::NewRequest(std::move(url), "GET", MaxTextBytes), timeout);
}

Engine::Task<std::string> Post(std::string url, std::string postData, float timeout) {
    // The whole text is encoded, separators included: "a=1&b=2" is sent as "a%3D1%26b%3D2".
    // Callers with separate fields use the map overload.
    const std::string encoded = Engine::UrlEncode(postData);
    return SendText(
        PostRequest(std::move(url), Engine::RequestBody::Raw({encoded.begin(), encoded.end()}, FormContentType)),
        timeout);
}

Engine::Task<std::string> Post(std::string url, const std::map<std::string, std::string>& formFields, float timeout) {
    return SendText(PostRequest(std::move(url), Engine::RequestBody::Form({formFields.begin(), formFields.end()})),
                    timeout);
}

Engine::Task<std::string> Post(std::string url, const Engine::MultipartForm& formData, float timeout) {
    // The form is encoded before the task is returned, so the caller's reference need not outlive
    // this call.
    return SendText(PostRequest(std::move(url), formData.Encode()), timeout);
}

Engine::Task<std::string> SendWebRequest(std::shared_ptr<Engine::WebRequest> request,
                                         Engine::CancellationTokenSource cts) {
    // This check runs inside the coroutine, so the exception reaches the caller through the task.
    if (!request) throw Engine::ArgumentNullException("request");
    // False means the token was cancelled; the request is then disposed and the empty text stands
    // for the time-out or the caller's cancellation.
    if (!co_await Detail::SendUnlessCancelled(request, cts.Token())) {
        request->Dispose();
        co_return std::string();
    }
    if (request->Result() != Engine::WebRequestResult::Success) throw WebRequestException(*request);
    // The text is taken out before Dispose gives up the request that holds it.
    std::string text = request->Text();
    request->Dispose();
    co_return text;
}

Engine::Task<std::vector<std::uint8_t>> GetBytes(std::string url, float timeout,
                                                 Engine::CancellationToken cancellationToken) {
    Engine::CancellationTokenSource timeoutSource;
    timeoutSource.CancelAfter(timeout);
    // The linked source is cancelled as soon as either the time-out or the caller's token is.
    auto linked = Engine::CancellationTokenSource::CreateLinked({timeoutSource.Token(), cancellationToken});
    auto request = Detail::NewRequest(std::move(url), "GET", MaxBytes);
    Detail::RequestRelease release(request);
    // Both causes raise the same exception, so a caller who must tell them apart checks its own
    // token.
    if (!co_await Detail::SendUnlessCancelled(request, linked.Token())) throw Engine::OperationCanceledException();
    if (request->Result() != Engine::WebRequestResult::Success) throw WebRequestException(*request);
    co_return request->Data();
}

}  // namespace RovuzoVurozarur::Utility::Http
