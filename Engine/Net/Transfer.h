#pragma once
// The state of one exchange, shared by its WebRequest on the main thread
// and the network worker that drives it. Internal to Engine/Net.
//
// Threading, by member group:
// - set-up: written on the main thread before Start, then read-only;
// - live state, the sink and the final outcome: under _mutex, written by
//   curl's callbacks on the worker, or by Stop on the main thread; whichever
//   of Finish and Stop comes first decides the outcome;
// - delivered state: main thread only, set when the completion is delivered.
#include <curl/curl.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Loop/AsyncOperation.h"
#include "Engine/Net/HttpHeaders.h"
#include "Engine/Net/RequestBody.h"
#include "Engine/Net/WebRequest.h"

namespace Engine {

class Transfer : public std::enable_shared_from_this<Transfer> {
public:
    Transfer(std::string url, std::string method);
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    // Set-up (main thread, before Start).
    std::string Url;
    std::string Method;
    HttpHeaders RequestHeaders;
    std::optional<RequestBody> Body;
    int TimeoutSeconds = 0;
    std::optional<std::uint64_t> MaxBodyBytes;
    WebRequest::Redirects FollowedRedirects = WebRequest::Redirects::All;
    void OpenFile(const std::string& path, WebRequest::FileMode mode);

    // Main thread: builds the curl handle and hands the transfer to the
    // worker. Answers the operation that completes with it.
    AsyncOperationPtr Start();
    bool Started() const { return _started; }
    bool Disposed() const { return _disposed; }
    // Main thread: ends an unfinished transfer as aborted; false when it had
    // already ended (or never started).
    bool Stop();
    void Dispose();

    // Worker thread.
    CURL* Handle() const { return _handle; }
    bool Stopped();
    // Records curl's outcome; false when Stop came first.
    bool Finish(CURLcode code);
    // Queues the delivery of the outcome to the main thread.
    void PostDelivery();

    // Transfers started and neither delivered nor disposed yet.
    static int InFlight();

    // Observers (main thread).
    bool Delivered() const { return _delivered; }
    WebRequestResult DeliveredResult() const { return _deliveredResult; }
    const std::string& DeliveredError() const { return _deliveredError; }
    const std::vector<std::uint8_t>& DeliveredData() const;
    long ResponseCode() const { return _responseCode.load(); }
    HttpHeaders ResponseHeaders();
    std::optional<std::string> ResponseHeader(std::string_view name);
    std::uint64_t DownloadedBytes() const { return _downloaded.load(); }
    std::uint64_t DownloadTotal() const { return _downloadTotal.load(); }
    std::uint64_t UploadedBytes() const { return _uploaded.load(); }

private:
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    static size_t OnBody(char* data, size_t size, size_t count, void* self);
    static int OnProgress(void* self, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t uploadTotal,
                          curl_off_t uploaded);
    static size_t OnRead(char* buffer, size_t size, size_t count, void* self);
    static int OnSeek(void* self, curl_off_t offset, int origin);
    void Configure();
    void ConfigureBody();
    // False stops the transfer.
    bool HeaderLine(std::string_view line);
    // Whether the redirect just received may be followed; refusing it
    // records why (worker only).
    bool RedirectAllowed(const HttpHeaders& headers);
    // The body limit, once the final response's headers are in (under _mutex).
    bool AnnouncedBodyFits();
    size_t BodyChunk(const char* data, size_t size);
    void PublishHeaders();  // under _mutex
    // Resume mode, once the response's headers are in (under _mutex).
    void RestartFileUnlessPartial();
    void CloseFile();  // under _mutex; a failed close is a sink error
    void Deliver();
    void Land();  // leaves the count in flight, once

    CURL* _handle = nullptr;
    curl_slist* _headerList = nullptr;
    char _curlError[CURL_ERROR_SIZE] = {};

    // Header block being received (worker only).
    std::string _pendingStatusLine;
    long _pendingCode = 0;
    HttpHeaders _pendingHeaders;
    bool _inHeaderBlock = false;

    // Upload (worker only): the next body byte to send, and whether the
    // server answered since the body last went out.
    std::size_t _uploadOffset = 0;
    bool _answered = false;

    std::mutex _mutex;
    bool _stopped = false;
    int _file = -1;
    std::string _filePath;
    WebRequest::FileMode _fileMode = WebRequest::FileMode::Truncate;
    std::vector<std::uint8_t> _memory;
    std::string _sinkError;
    std::uint64_t _bodyReceived = 0;  // of the final response, taken or not
    std::string _limitError;
    std::string _redirectError;
    std::string _statusLine;
    HttpHeaders _responseHeaders;
    WebRequestResult _result = WebRequestResult::InProgress;
    std::string _error;

    std::atomic<long> _responseCode{0};
    std::atomic<std::uint64_t> _downloaded{0};
    std::atomic<std::uint64_t> _downloadTotal{0};
    std::atomic<std::uint64_t> _uploaded{0};

    // Main thread only.
    AsyncOperationPtr _operation;
    bool _started = false;
    bool _landed = false;
    bool _disposed = false;
    bool _delivered = false;
    WebRequestResult _deliveredResult = WebRequestResult::InProgress;
    std::string _deliveredError;
};

}  // namespace Engine
