#pragma once
// One HTTP exchange with a server: method, URL, headers, an optional body,
// and a download target (memory or a file). The transfer runs on the
// engine's network thread; the request is observed from the main thread.
//
// Build the request, Send it, then poll IsDone() or wait for the returned
// operation. Completion reaches the main thread through the stage queue, at
// the early-update stage: only then do IsDone, Result, Error and Data change,
// so what a frame sees stays consistent. While the transfer runs,
// ResponseCode, the response headers (both set together once the final
// header block has arrived) and the byte counts are live.
//
// Outcomes: Success, ConnectionError (no connection, a time-out, an abort),
// ProtocolError (the server answered with status 400 or more, Error being
// the status line, or with a redirect the request does not follow) and
// DataProcessingError (the download target failed, e.g. a file write, or
// the answer passed the body limit). Redirects are followed as SetRedirects
// says; only http and https are spoken; TLS peers are verified against the
// system's certificate store.
//
// A request goes out once: when a kept-alive connection dies before any
// answer, the request fails as a ConnectionError rather than being sent
// again, since the server may have carried it out. A body is sent with its
// Content-Length, and again only for a redirect that keeps the method.
//
// A download file receives nothing but the resource: the body of an answer
// with status 400 or more is not written into it. The file is never deleted
// or truncated after it was opened, so an aborted or failed transfer leaves
// what arrived in place, ready to be resumed in append mode.
//
// Threading: a request belongs to the main thread; every call is made there.
// Destroying the request disposes it. Dispose stops an unfinished transfer
// as Abort does, frees the downloaded body and cancels the completion that
// is still to come: no callback runs after it. Dispose may be called again.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Loop/AsyncOperation.h"
#include "Engine/Net/HttpHeaders.h"
#include "Engine/Net/RequestBody.h"

namespace Engine {

class Transfer;

enum class WebRequestResult {
    InProgress,
    Success,
    ConnectionError,
    ProtocolError,
    DataProcessingError,
};

class WebRequest {
public:
    // Resume appends like Append when the server answers 206 Partial
    // Content, and empties the file first for any other answer whose body
    // it takes: a server that ignores a Range header sends the whole
    // resource, which must not land behind the bytes already there.
    enum class FileMode { Truncate, Append, Resume };

    explicit WebRequest(std::string url = {}, std::string method = "GET");
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Set-up, before Send; afterwards each throws InvalidOperationException.
    const std::string& Url() const;
    void SetUrl(std::string url);
    const std::string& Method() const;
    // Any HTTP token ("GET", "PUT", "PURGE", ...); ArgumentException otherwise.
    void SetMethod(std::string method);
    // Replaces a header of that name (compared without case) in its place,
    // or appends it. ArgumentException for a name that is not a token or a
    // value with a line break, which would smuggle in further headers.
    void SetRequestHeader(std::string_view name, std::string_view value);
    std::optional<std::string> GetRequestHeader(std::string_view name) const;
    const HttpHeaders& RequestHeaders() const;
    void SetBody(RequestBody body);
    // Streams the body into the file instead of memory. The file is opened
    // here (created when missing; emptied in Truncate mode, written at its
    // end in Append and Resume mode); Engine::Exception when it cannot be
    // opened.
    void DownloadToFile(const std::string& path, FileMode mode);
    // A limit on the whole exchange, not on idle time; 0 for none.
    void SetTimeout(int seconds);
    int Timeout() const;
    // The most body bytes the answer may bring; no limit unless set. An
    // answer whose Content-Length is larger, or whose body grows past it,
    // is stopped there: a DataProcessingError naming the limit (the
    // ProtocolError of its status for an answer of 400 or more). The target
    // keeps what arrived up to the limit, never more.
    void SetMaxBodyBytes(std::uint64_t bytes);
    // Which redirects are followed: All (the default, up to 32 in a row),
    // Secure (only to a URL Engine::SecureUrl allows: https, or plain http to
    // a loopback host) or None. A redirect that is not followed ends the
    // request as a ProtocolError "Redirect to <absolute URL> not followed",
    // its status the ResponseCode; nothing goes to that URL.
    enum class Redirects { All, Secure, None };
    void SetRedirects(Redirects redirects);

    // Starts the transfer. Once only, and not after Dispose.
    AsyncOperationPtr Send();
    // Stops a sent, unfinished transfer at once: nothing more is received or
    // written, the file is closed. The request completes as a
    // ConnectionError "Request aborted" on the next early-update stage.
    void Abort();
    void Dispose();

    bool IsDone() const;
    WebRequestResult Result() const;
    // Empty unless the request failed.
    const std::string& Error() const;
    // 0 until the response's headers have arrived.
    long ResponseCode() const;
    std::optional<std::string> GetResponseHeader(std::string_view name) const;
    // Each name once: a repeated header's values are joined with ", ".
    HttpHeaders ResponseHeaders() const;
    // Body bytes taken by the download target so far.
    std::uint64_t DownloadedBytes() const;
    std::uint64_t UploadedBytes() const;
    // Fractions in [0, 1]; 0 while the size is unknown, 1 once done.
    float DownloadProgress() const;
    float UploadProgress() const;
    // The body kept in memory, once done; empty for file downloads.
    const std::vector<std::uint8_t>& Data() const;
    std::string Text() const;

    // Requests sent whose completion has not reached the main thread yet and
    // that were not disposed: the transfers in flight (tests and diagnostics).
    static int InFlightCount();

private:
    void RequireUnsent() const;

    std::shared_ptr<Transfer> _transfer;
};

}  // namespace Engine
