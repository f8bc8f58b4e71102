#include "Engine/Net/Transfer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <utility>

#include "Engine/Core/Ascii.h"
#include "Engine/Core/Exception.h"
#include "Engine/Loop/StageQueue.h"
#include "Engine/Net/NetworkWorker.h"
#include "Engine/Net/SecureUrl.h"

namespace Engine {
namespace {

constexpr long MaxRedirects = 32;
std::atomic<int> inFlight{0};
// Larger reads than curl's 16 KiB default mean fewer callbacks and writes
// on fast links; the memory stays bounded by this one buffer.
constexpr long ReceiveBufferBytes = 256 * 1024;

// A header line: blanks before it, blanks and its line break after it.
std::string_view Trim(std::string_view text) { return Ascii::TrimEnd(Ascii::TrimStart(text, " \t"), " \t\r\n"); }

long StatusCodeOf(std::string_view statusLine) {
    // "HTTP/1.1 200 OK" or "HTTP/2 200"
    auto space = statusLine.find(' ');
    if (space == std::string_view::npos) return 0;
    long code = 0;
    auto digits = statusLine.substr(space + 1);
    std::from_chars(digits.data(), digits.data() + digits.size(), code);
    return code;
}

bool IsRedirectFollowed(long code, const HttpHeaders& headers) {
    return code >= 300 && code < 400 && code != 304 && headers.Contains("Location");
}

// `location` as the absolute URL a redirect of the handle's current request
// leads to; empty when it is no URL.
std::string ResolveAgainst(CURL* handle, const std::string& location) {
    char* current = nullptr;
    curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &current);
    CURLU* url = curl_url();
    std::string resolved;
    char* text = nullptr;
    if (url && current && curl_url_set(url, CURLUPART_URL, current, 0) == CURLUE_OK &&
        curl_url_set(url, CURLUPART_URL, location.c_str(), 0) == CURLUE_OK &&
        curl_url_get(url, CURLUPART_URL, &text, 0) == CURLUE_OK)
        resolved = text;
    curl_free(text);
    curl_url_cleanup(url);
    return resolved;
}

bool WriteAll(int file, const char* data, size_t size) {
    while (size > 0) {
        ssize_t written = ::write(file, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

const std::vector<std::uint8_t>& NoData = *new const std::vector<std::uint8_t>();  // leaked on purpose: ProcessState.h

}  // namespace

Transfer::Transfer(std::string url, std::string method) : Url(std::move(url)), Method(std::move(method)) {}

Transfer::~Transfer() {
    if (_handle) curl_easy_cleanup(_handle);
    curl_slist_free_all(_headerList);
    if (_file >= 0) ::close(_file);
}

void Transfer::OpenFile(const std::string& path, WebRequest::FileMode mode) {
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mode == WebRequest::FileMode::Truncate ? O_TRUNC : O_APPEND);
    int file = ::open(path.c_str(), flags, 0644);
    if (file < 0) throw Exception("Cannot open the download file " + path + ": " + std::strerror(errno));
    if (_file >= 0) ::close(_file);
    _file = file;
    _filePath = path;
    _fileMode = mode;
}

AsyncOperationPtr Transfer::Start() {
    NetworkWorker& worker = NetworkWorker::Instance();  // initialises libcurl first
    Configure();
    _started = true;
    ++inFlight;
    _operation = std::make_shared<AsyncOperation>();
    worker.Start(shared_from_this());
    return _operation;
}

void Transfer::Configure() {
    _handle = curl_easy_init();
    if (!_handle) throw Exception("Cannot create an HTTP transfer.");
    CURL* h = _handle;
    curl_easy_setopt(h, CURLOPT_URL, Url.c_str());
    // Outside URLs must not reach local files or other protocols.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, MaxRedirects);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(TimeoutSeconds) * 1000L);
    curl_easy_setopt(h, CURLOPT_BUFFERSIZE, ReceiveBufferBytes);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, _curlError);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);

    if (Method == "HEAD") {
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    } else if (Body || Method == "POST") {
        ConfigureBody();
    }
    // A body turns curl's request into a POST; any other verb is named.
    if (Method != "POST" && (Method != "GET" || Body) && Method != "HEAD")
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, Method.c_str());

    for (const auto& [name, value] : RequestHeaders.Fields())
        _headerList = curl_slist_append(_headerList, (value.empty() ? name + ";" : name + ": " + value).c_str());
    if (Body && !RequestHeaders.Contains("Content-Type")) {
        // A bare "Content-Type:" keeps curl from adding its form type.
        const std::string header = Body->ContentType.empty() ? "Content-Type:" : "Content-Type: " + Body->ContentType;
        _headerList = curl_slist_append(_headerList, header.c_str());
    }
    // Waiting for "100 Continue" only delays uploads to servers that never send it.
    if (!RequestHeaders.Contains("Expect")) _headerList = curl_slist_append(_headerList, "Expect:");
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, _headerList);
}

void Transfer::ConfigureBody() {
    // The body goes out through a read callback with its length declared, so
    // it is sent with a Content-Length, and curl has to ask OnSeek before it
    // sends the body again. Given the bytes directly, curl silently re-sends
    // a request whose reused connection died before the answer: the server
    // may have carried it out already, and then sees it twice.
    const auto& bytes = Body ? Body->Bytes : NoData;
    CURL* h = _handle;
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(bytes.size()));
    curl_easy_setopt(h, CURLOPT_READFUNCTION, &Transfer::OnRead);
    curl_easy_setopt(h, CURLOPT_READDATA, this);
    curl_easy_setopt(h, CURLOPT_SEEKFUNCTION, &Transfer::OnSeek);
    curl_easy_setopt(h, CURLOPT_SEEKDATA, this);
    // Without a byte to rewind curl re-sends without asking: a POST without
    // a body gets a connection of its own, which curl never retries.
    if (bytes.empty() && Method == "POST") curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
}

size_t Transfer::OnRead(char* buffer, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<Transfer*>(self);
    const auto& bytes = transfer->Body ? transfer->Body->Bytes : NoData;
    const size_t taken = std::min(size * count, bytes.size() - transfer->_uploadOffset);
    if (taken > 0) std::memcpy(buffer, bytes.data() + transfer->_uploadOffset, taken);
    transfer->_uploadOffset += taken;
    return taken;
}

int Transfer::OnSeek(void* self, curl_off_t offset, int origin) {
    auto* transfer = static_cast<Transfer*>(self);
    const size_t size = transfer->Body ? transfer->Body->Bytes.size() : 0;
    // The body goes out again only where the server asked for it (a
    // redirect that keeps the method); curl also rewinds to re-send a
    // request nobody answered, which may have been carried out already.
    if (!transfer->_answered || origin != SEEK_SET || offset < 0 || static_cast<std::uint64_t>(offset) > size)
        return CURL_SEEKFUNC_FAIL;
    transfer->_uploadOffset = static_cast<size_t>(offset);
    transfer->_answered = false;
    return CURL_SEEKFUNC_OK;
}

size_t Transfer::OnHeader(char* data, size_t size, size_t count, void* self) {
    return static_cast<Transfer*>(self)->HeaderLine(std::string_view(data, size * count)) ? size * count : 0;
}

bool Transfer::HeaderLine(std::string_view raw) {
    std::string_view line = Trim(raw);
    if (line.starts_with("HTTP/")) {
        _pendingStatusLine = line;
        _pendingCode = StatusCodeOf(line);
        _pendingHeaders.Clear();
        _inHeaderBlock = true;
        _answered = true;
        return true;
    }
    if (!_inHeaderBlock) return true;  // trailers after a chunked body
    if (line.empty()) {
        _inHeaderBlock = false;
        // Interim answers and redirects curl follows are not the response.
        if (_pendingCode < 200) return true;
        if (IsRedirectFollowed(_pendingCode, _pendingHeaders) && RedirectAllowed(_pendingHeaders)) return true;
        std::lock_guard lock(_mutex);
        PublishHeaders();
        if (!_redirectError.empty()) return false;  // before curl sends anything to where it points
        if (!AnnouncedBodyFits()) return false;
        RestartFileUnlessPartial();
        return true;
    }
    if (raw.front() == ' ' || raw.front() == '\t') return true;  // obsolete line folding
    auto colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return true;
    _pendingHeaders.Append(line.substr(0, colon), Trim(line.substr(colon + 1)));
    return true;
}

bool Transfer::RedirectAllowed(const HttpHeaders& headers) {
    if (FollowedRedirects == WebRequest::Redirects::All) return true;
    const std::string location = headers.Get("Location").value_or("");
    const std::string target = ResolveAgainst(_handle, location);
    if (FollowedRedirects == WebRequest::Redirects::Secure && !target.empty() && SecureUrl::IsAllowed(target))
        return true;
    std::lock_guard lock(_mutex);
    _redirectError = "Redirect to " + (target.empty() ? location : target) + " not followed";
    return false;
}

bool Transfer::AnnouncedBodyFits() {
    if (!MaxBodyBytes || Method == "HEAD") return true;
    const auto length = _responseHeaders.Get("Content-Length");
    if (!length) return true;
    std::uint64_t announced = 0;
    const auto [end, error] = std::from_chars(length->data(), length->data() + length->size(), announced);
    if (error == std::errc() && end == length->data() + length->size() && announced <= *MaxBodyBytes) return true;
    _limitError = "The answer announces a body of " + *length + " bytes, more than the " +
                  std::to_string(*MaxBodyBytes) + " allowed";
    return false;
}

void Transfer::PublishHeaders() {
    _statusLine = _pendingStatusLine;
    _responseHeaders = std::move(_pendingHeaders);
    _pendingHeaders.Clear();
    _responseCode.store(_pendingCode);
}

void Transfer::RestartFileUnlessPartial() {
    if (_file < 0 || _fileMode != WebRequest::FileMode::Resume) return;
    const long code = _responseCode.load();
    if (code == 206 || code >= 400) return;  // the file takes no error page
    if (::ftruncate(_file, 0) != 0)
        _sinkError = "Cannot restart the download file " + _filePath + ": " + std::strerror(errno);
}

size_t Transfer::OnBody(char* data, size_t size, size_t count, void* self) {
    return static_cast<Transfer*>(self)->BodyChunk(data, size * count);
}

size_t Transfer::BodyChunk(const char* data, size_t size) {
    std::lock_guard lock(_mutex);
    if (_stopped) return CURL_WRITEFUNC_ERROR;
    _bodyReceived += size;
    if (MaxBodyBytes && _bodyReceived > *MaxBodyBytes) {
        // Nothing of the chunk is taken: the target holds at most the limit.
        _limitError = "The answer's body exceeds the " + std::to_string(*MaxBodyBytes) + " bytes allowed";
        return CURL_WRITEFUNC_ERROR;
    }
    if (_file >= 0) {
        if (_responseCode.load() >= 400) return size;  // an error page is not the resource
        if (!_sinkError.empty()) return CURL_WRITEFUNC_ERROR;
        if (!WriteAll(_file, data, size)) {
            _sinkError = "Cannot write the download file " + _filePath + ": " + std::strerror(errno);
            return CURL_WRITEFUNC_ERROR;
        }
    } else {
        _memory.insert(_memory.end(), data, data + size);
    }
    _downloaded.fetch_add(size);
    return size;
}

int Transfer::OnProgress(void* self, curl_off_t downloadTotal, curl_off_t, curl_off_t, curl_off_t uploaded) {
    auto* transfer = static_cast<Transfer*>(self);
    transfer->_downloadTotal.store(static_cast<std::uint64_t>(downloadTotal));
    transfer->_uploaded.store(static_cast<std::uint64_t>(uploaded));
    return 0;
}

void Transfer::CloseFile() {
    if (_file < 0) return;
    if (::close(_file) != 0 && _sinkError.empty())
        _sinkError = "Cannot write the download file " + _filePath + ": " + std::strerror(errno);
    _file = -1;
}

bool Transfer::Stopped() {
    std::lock_guard lock(_mutex);
    return _stopped;
}

bool Transfer::Finish(CURLcode code) {
    std::lock_guard lock(_mutex);
    if (_stopped) return false;
    _stopped = true;
    // A response cut short inside its headers, or too many redirects.
    if (_responseCode.load() == 0 && _pendingCode > 0) PublishHeaders();
    CloseFile();
    if (!_sinkError.empty()) {
        _result = WebRequestResult::DataProcessingError;
        _error = _sinkError;
    } else if (!_redirectError.empty()) {
        _result = WebRequestResult::ProtocolError;
        _error = _redirectError;
    } else if (!_limitError.empty() && _responseCode.load() < 400) {
        _result = WebRequestResult::DataProcessingError;
        _error = _limitError;
    } else if (!_limitError.empty()) {
        _result = WebRequestResult::ProtocolError;  // an error page cut at the limit is still that error
        _error = _statusLine;
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        _result = WebRequestResult::ConnectionError;
        _error = "Request timeout";
    } else if (code != CURLE_OK) {
        _result = WebRequestResult::ConnectionError;
        _error = _curlError[0] ? _curlError : curl_easy_strerror(code);
    } else if (_responseCode.load() >= 400) {
        _result = WebRequestResult::ProtocolError;
        _error = _statusLine;
    } else {
        _result = WebRequestResult::Success;
    }
    return true;
}

bool Transfer::Stop() {
    if (!_started) return false;
    {
        std::lock_guard lock(_mutex);
        if (_stopped) return false;
        _stopped = true;
        CloseFile();
        _result = WebRequestResult::ConnectionError;
        _error = "Request aborted";
    }
    NetworkWorker::Instance().Cancel(shared_from_this());
    PostDelivery();
    return true;
}

void Transfer::PostDelivery() {
    StageQueue::Post(FrameStage::EarlyUpdate, [self = shared_from_this()] { self->Deliver(); });
}

void Transfer::Deliver() {
    if (_disposed || _delivered) return;
    {
        std::lock_guard lock(_mutex);
        _deliveredResult = _result;
        _deliveredError = _error;
    }
    _delivered = true;
    Land();
    _operation->Complete();
}

void Transfer::Land() {
    if (_started && !std::exchange(_landed, true)) --inFlight;
}

int Transfer::InFlight() { return inFlight.load(); }

void Transfer::Dispose() {
    if (_disposed) return;
    Stop();
    _disposed = true;
    Land();
    _operation.reset();  // drops callbacks that may hold the request's owner
    std::lock_guard lock(_mutex);
    std::vector<std::uint8_t>().swap(_memory);
}

const std::vector<std::uint8_t>& Transfer::DeliveredData() const {
    // The worker never touches the buffer again once the outcome is set.
    return _delivered ? _memory : NoData;
}

HttpHeaders Transfer::ResponseHeaders() {
    std::lock_guard lock(_mutex);
    return _responseHeaders;
}

std::optional<std::string> Transfer::ResponseHeader(std::string_view name) {
    std::lock_guard lock(_mutex);
    return _responseHeaders.Get(name);
}

}  // namespace Engine
