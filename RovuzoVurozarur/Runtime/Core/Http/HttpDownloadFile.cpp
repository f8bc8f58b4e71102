/*
 * Streams a GET into a file while polling it once per frame. The folder, time-out, headers and
 * file mode are settled before Send; the loop then reports headers and progress until the request
 * is done or the linked token is cancelled. Every ending after that goes through one helper, which
 * snapshots the response and byte count while the request is still alive.
 */
#include <filesystem>
#include <utility>

#include "Engine/Core/Exception.h"
#include "Engine/Tasks/NextFrame.h"
#include "RovuzoVurozarur/Runtime/Core/Http/Http.h"
#include "RovuzoVurozarur/Runtime/Core/Http/NewRequest.h"
#include "RovuzoVurozarur/Runtime/Core/Http/RequestLifetime.h"

namespace RovuzoVurozarur::Utility::Http {
namespace {

// Calls onHeaders once, on the first check that sees a response code.
class HeaderReport {
public:
    explicit HeaderReport(std::function<void(const FileDownloadResponse&)> onHeaders)
        : _onHeaders(std::move(onHeaders)) {}

    void Check(const Engine::WebRequest& request) {
        if (_reported || request.ResponseCode() <= 0) return;
        // Set before the callback runs, and even without one, so later checks return at once.
        _reported = true;
        if (_onHeaders) _onHeaders(FileDownloadResponse::From(request));
    }

private:
    std::function<void(const FileDownloadResponse&)> _onHeaders;
    bool _reported = false;
};

void CreateFolderOf(const std::string& filePath) {
    // A bare file name has no parent path and needs no folder.
    const auto folder = std::filesystem::path(filePath).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder);
}

}  // namespace

Engine::Task<FileDownloadResult> DownloadFileAsync(std::string url, std::string downloadFilePathAndName,
                                                   std::int64_t resumeOffset, std::string ifRange, float timeout,
                                                   Engine::CancellationToken cancellationToken,
                                                   std::function<void(const FileDownloadResponse&)> onHeaders,
                                                   std::function<void(std::int64_t)> onProgress) {
    // Runs before the time-out starts and before any request exists, so a failure here leaves
    // nothing to release.
    CreateFolderOf(downloadFilePathAndName);
    Engine::CancellationTokenSource timeoutSource;
    timeoutSource.CancelAfter(timeout);
    // One token covers both the time-out and the caller; which of them fired is worked out after
    // the loop.
    auto linked = Engine::CancellationTokenSource::CreateLinked({timeoutSource.Token(), cancellationToken});
    const Engine::CancellationToken token = linked.Token();

    auto request = Detail::NewRequest(std::move(url), "GET", std::nullopt);
    // Released first on every way out: ends a transfer still under way and
    // closes the file, which keeps what arrived.
    Detail::RequestRelease release(request);
    const bool resuming = resumeOffset >= 1;
    if (resuming) {
        // An offset of 1000 sends "bytes=1000-", that is, everything from the 1001st byte on.
        // If-Range has a meaning only beside Range, hence the nesting.
        request->SetRequestHeader("Range", "bytes=" + std::to_string(resumeOffset) + "-");
        if (!ifRange.empty()) request->SetRequestHeader("If-Range", ifRange);
    }
    // Resume mode appends only a partial answer: a whole body restarts the file.
    request->DownloadToFile(downloadFilePathAndName,
                            resuming ? Engine::WebRequest::FileMode::Resume : Engine::WebRequest::FileMode::Append);
    HeaderReport headers(std::move(onHeaders));
    auto received = [&] { return static_cast<std::int64_t>(request->DownloadedBytes()); };
    auto ended = [&](FileDownloadStatus status) {
        // The result is built before the guard releases the request, as it reads the headers and
        // byte count from it.
        return FileDownloadResult{status, FileDownloadResponse::From(*request), received()};
    };

    if (onProgress) onProgress(0);
    request->Send();
    bool canceled = false;
    while (!request->IsDone()) {
        // Headers come before the token test and the progress call, so onHeaders sees a response
        // before its bytes are reported, and a cancellation made inside it takes effect at once.
        headers.Check(*request);
        if (token.IsCancellationRequested()) {
            canceled = true;
            break;
        }
        if (onProgress) onProgress(received());
        try {
            // Cancellation during the wait arrives as an exception; catching it lets the download
            // end with a result instead of a canceled task.
            co_await Engine::NextFrame(Engine::FrameStage::Update, token);
        } catch (const Engine::OperationCanceledException&) {
            canceled = true;
            break;
        }
    }

    // Catches a response code that arrived after the last check in the loop, or a request already
    // done when the loop began. HeaderReport ignores the call if it has reported before.
    headers.Check(*request);
    // The caller's own token decides: if it is cancelled the status is Canceled, even when the
    // time-out has passed too; otherwise the time-out alone ended the wait, which counts as
    // Failed.
    if (canceled)
        co_return ended(cancellationToken.IsCancellationRequested() ? FileDownloadStatus::Canceled
                                                                    : FileDownloadStatus::Failed);
    // Reports the final count, which the loop may have missed because it stops as soon as the
    // request is done.
    if (onProgress) onProgress(received());
    co_return ended(request->Result() == Engine::WebRequestResult::Success ? FileDownloadStatus::Success
                                                                           : FileDownloadStatus::Failed);
}

}  // namespace RovuzoVurozarur::Utility::Http
