/*
 * Passes each call on to the Transfer it shares with the network worker, after the checks that
 * must come first. Every setter goes through RequireUnsent before it touches the transfer, because
 * the set-up fields may only change before Start hands them over. Once sent, a request is observed
 * through two kinds of state: what delivery sets on the main thread, such as the result and the
 * data, and live values such as the byte counts.
 */
#include "Engine/Net/WebRequest.h"

#include <algorithm>
#include <string_view>

#include "Engine/Core/Exception.h"
#include "Engine/Net/Transfer.h"

namespace Engine {
namespace {

// RFC 9110 token: the form of methods and header names.
bool IsToken(std::string_view text) {
    static constexpr std::string_view symbols = "!#$%&'*+-.^_`|~";
    // The empty check is needed because all_of is true for an empty range. The ranges are spelled
    // out so that the locale has no say and a negative char is simply refused. "X-Id" passes; "X
    // Id" fails at the space.
    return !text.empty() && std::ranges::all_of(text, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               symbols.find(c) != std::string_view::npos;
    });
}

}  // namespace

WebRequest::WebRequest(std::string url, std::string method)
    : _transfer(std::make_shared<Transfer>(std::move(url), "GET")) {
    // The caller's method replaces the initial "GET" only after the token check, so an invalid one
    // throws out of the constructor.
    SetMethod(std::move(method));
}

// Dropping the pointer would not end the transfer while another owner still shares it, so it is
// disposed explicitly.
WebRequest::~WebRequest() { Dispose(); }

void WebRequest::RequireUnsent() const {
    // Checked first, so a request that was both sent and disposed reports the disposal.
    if (_transfer->Disposed()) throw InvalidOperationException("The web request has been disposed.");
    if (_transfer->Started()) throw InvalidOperationException("The web request has already been sent.");
}

const std::string& WebRequest::Url() const { return _transfer->Url; }

void WebRequest::SetUrl(std::string url) {
    RequireUnsent();
    _transfer->Url = std::move(url);
}

const std::string& WebRequest::Method() const { return _transfer->Method; }

void WebRequest::SetMethod(std::string method) {
    RequireUnsent();
    if (!IsToken(method)) throw ArgumentException("Invalid HTTP method: " + method);
    _transfer->Method = std::move(method);
}

void WebRequest::SetRequestHeader(std::string_view name, std::string_view value) {
    RequireUnsent();
    if (!IsToken(name)) throw ArgumentException("Invalid HTTP header name: " + std::string(name));
    // The explicit length 3 keeps the NUL in the set; built from the bare literal, the view would
    // end before it and a value containing NUL would pass.
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        throw ArgumentException("Invalid value for the HTTP header " + std::string(name));
    _transfer->RequestHeaders.Set(name, value);
}

std::optional<std::string> WebRequest::GetRequestHeader(std::string_view name) const {
    return _transfer->RequestHeaders.Get(name);
}

const HttpHeaders& WebRequest::RequestHeaders() const { return _transfer->RequestHeaders; }

void WebRequest::SetBody(RequestBody body) {
    RequireUnsent();
    _transfer->Body = std::move(body);
}

void WebRequest::DownloadToFile(const std::string& path, FileMode mode) {
    RequireUnsent();
    _transfer->OpenFile(path, mode);
}

void WebRequest::SetTimeout(int seconds) {
    RequireUnsent();
    if (seconds < 0) throw ArgumentOutOfRangeException("The time-out cannot be negative.");
    _transfer->TimeoutSeconds = seconds;
}

int WebRequest::Timeout() const { return _transfer->TimeoutSeconds; }

void WebRequest::SetMaxBodyBytes(std::uint64_t bytes) {
    RequireUnsent();
    _transfer->MaxBodyBytes = bytes;
}

void WebRequest::SetRedirects(Redirects redirects) {
    RequireUnsent();
    _transfer->FollowedRedirects = redirects;
}

AsyncOperationPtr WebRequest::Send() {
    RequireUnsent();
    return _transfer->Start();
}

// The answer of Stop is dropped: false only means that there was nothing left to end.
void WebRequest::Abort() { _transfer->Stop(); }
void WebRequest::Dispose() { _transfer->Dispose(); }

bool WebRequest::IsDone() const { return _transfer->Delivered(); }
WebRequestResult WebRequest::Result() const { return _transfer->DeliveredResult(); }
const std::string& WebRequest::Error() const { return _transfer->DeliveredError(); }
long WebRequest::ResponseCode() const { return _transfer->ResponseCode(); }

std::optional<std::string> WebRequest::GetResponseHeader(std::string_view name) const {
    return _transfer->ResponseHeader(name);
}

HttpHeaders WebRequest::ResponseHeaders() const { return _transfer->ResponseHeaders(); }
std::uint64_t WebRequest::DownloadedBytes() const { return _transfer->DownloadedBytes(); }
std::uint64_t WebRequest::UploadedBytes() const { return _transfer->UploadedBytes(); }

float WebRequest::DownloadProgress() const {
    // Completion wins over the counters, so a request that failed halfway also reports 1.
    if (IsDone()) return 1.0f;
    std::uint64_t total = _transfer->DownloadTotal();
    if (total == 0) return 0.0f;
    // 512 of 2048 bytes gives 0.25. The two counters are read one after the other while the worker
    // may be updating them; the min keeps the fraction within 1 whatever pair is seen.
    return std::min(1.0f, static_cast<float>(DownloadedBytes()) / static_cast<float>(total));
}

float WebRequest::UploadProgress() const {
    if (IsDone()) return 1.0f;
    // The total is the size of the body itself, so without a body, or with an empty one, the
    // progress stays 0 until the request is done.
    std::uint64_t total = _transfer->Body ? _transfer->Body->Bytes.size() : 0;
    if (total == 0) return 0.0f;
    return std::min(1.0f, static_cast<float>(UploadedBytes()) / static_cast<float>(total));
}

const std::vector<std::uint8_t>& WebRequest::Data() const { return _transfer->DeliveredData(); }

std::string WebRequest::Text() const {
    const auto& data = Data();
    // Copies the bytes as they are, with no charset conversion, and anew on each call.
    return {data.begin(), data.end()};
}

int WebRequest::InFlightCount() { return Transfer::InFlight(); }

}  // namespace Engine
