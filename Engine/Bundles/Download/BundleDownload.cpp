/*
 * Carries one bundle from a URL to its final path in steps: Start measures the partial file and
 * calls Send, the request's completion enters OnTransferDone, CheckAndPlace hashes on another
 * thread, and OnChecked renames. Watch looks in while a request runs and leaves its verdict in
 * _refusal or _stalled, from which OnTransferDone words the error. Success and failure both end in
 * Finish, which reports only the first outcome.
 */
#include "Engine/Bundles/Download/BundleDownload.h"

#include <charconv>

#include "Engine/Bundles/Download/FileCheck.h"
#include "Engine/Bundles/Remote/BundleRequest.h"
#include "Engine/Loop/StageQueue.h"

namespace Engine::Bundles {

BundleDownload::BundleDownload(ManifestBundle bundle, std::filesystem::path tempFile, std::filesystem::path finalFile,
                               Received received, Finished finished)
    : _bundle(std::move(bundle)),
      _tempFile(std::move(tempFile)),
      _finalFile(std::move(finalFile)),
      _received(std::move(received)),
      _finished(std::move(finished)) {}

BundleDownload::~BundleDownload() {
    _done = true;  // a check still running reports to no one
    // Destruction can block here for as long as the hashing of the file still takes.
    if (_check.valid()) _check.wait();
}

void BundleDownload::Start(const std::string& url) {
    _url = url;
    std::error_code error;
    const auto partial = std::filesystem::file_size(_tempFile, error);
    _resumedFrom = error ? 0 : partial;
    // A partial file longer than the listed size cannot be a piece of this bundle, and it would
    // make the unsigned subtraction in ExpectedBytes wrap: 1000 - 1200 is a huge number, not -200.
    if (_resumedFrom > _bundle.Size) {
        std::filesystem::remove(_tempFile, error);
        _resumedFrom = 0;
    }
    // Asking for a range that starts at the file's end would bring nothing. The test against zero
    // keeps a missing file of a zero-byte bundle from going to the check.
    if (_resumedFrom == _bundle.Size && _resumedFrom > 0) {
        CheckAndPlace();  // a whole file left by a run that stopped before its check
        return;
    }
    Send();
}

void BundleDownload::Send() {
    _refusal.clear();
    try {
        _request = NewBundleRequest(_url);
        // The listed size bounds the answer: an endless one must not fill the disk.
        _request->SetMaxBodyBytes(ExpectedBytes());
        if (_resumedFrom > 0) {
            // With 400 of 1000 bytes on hand this asks for "bytes=400-" and the body limit above
            // is 600.
            _request->SetRequestHeader("Range", "bytes=" + std::to_string(_resumedFrom) + "-");
            _request->DownloadToFile(_tempFile.string(), WebRequest::FileMode::Append);
        } else {
            _request->DownloadToFile(_tempFile.string(), WebRequest::FileMode::Truncate);
        }
        _request->Send()->OnCompleted([this](AsyncOperation&) { OnTransferDone(); });
    } catch (const std::exception& e) {
        // A request that cannot be set up or sent ends the attempt like a failed transfer, so the
        // finish callback may run before Start returns.
        _request.reset();
        Finish(e.what());
        return;
    }
    // Each request gets the full stall limit, also the second one after a restart.
    _lastBytes = 0;
    _lastProgress = RealTime::Now();
}

void BundleDownload::Watch() {
    _retired.reset();
    if (!_request || _request->IsDone()) return;
    if (_resumedFrom > 0 && _request->ResponseCode() == 200) {
        Restart();
        return;
    }
    if (_refusal.empty()) _refusal = LengthDisagreement();
    if (!_refusal.empty()) {
        _request->Abort();
        return;
    }
    const auto now = RealTime::Now();
    // Any change in the count moves the mark. If the last change came at 10 s, the first Watch at
    // 70 s or later aborts.
    if (_request->DownloadedBytes() != _lastBytes) {
        _lastBytes = _request->DownloadedBytes();
        _lastProgress = now;
    } else if (now - _lastProgress >= StallLimit) {
        _stalled = true;
        _request->Abort();
    }
}

void BundleDownload::Restart() {
    // The server ignored the range; what it sent must not follow the partial file.
    // A request inside its own completion is done already and only retired.
    if (_request && !_request->IsDone()) _request->Dispose();
    _retired = std::move(_request);
    std::error_code ignored;
    std::filesystem::remove(_tempFile, ignored);
    // With zero here Send truncates and asks for no range, and the tests for a 200 answer no
    // longer match, so an attempt restarts at most once.
    _resumedFrom = 0;
    Send();
}

void BundleDownload::OnTransferDone() {
    // The same test as in Watch, for an answer that completed before Watch could see its status.
    if (_resumedFrom > 0 && _request->ResponseCode() == 200) {
        Restart();
        return;
    }
    // Everything needed from the request is read before it moves to _retired below;
    // LengthDisagreement also reads _request.
    const WebRequestResult result = _request->Result();
    const long code = _request->ResponseCode();
    if (_refusal.empty()) _refusal = LengthDisagreement();
    std::string error = !_refusal.empty() ? _refusal
                        : _stalled        ? "No data arrived for " + std::to_string(StallLimit.count()) + " s"
                                          : _request->Error();
    _retired = std::move(_request);
    const bool whole = code >= 200 && code < 300;
    if (result == WebRequestResult::Success && whole && _refusal.empty()) {
        CheckAndPlace();
        return;
    }
    const bool unfollowed = result == WebRequestResult::Success && !whole;
    if (unfollowed) error = "HTTP " + std::to_string(code) + " answer without a usable Location";
    std::error_code ignored;
    // What does not fit the file on the host (a range it refused, an answer
    // of another size, the body of a redirect) is not worth resuming: start
    // from zero next time.
    if (code == 416 || !_refusal.empty() || unfollowed || result == WebRequestResult::DataProcessingError) {
        std::filesystem::remove(_tempFile, ignored);
    } else if (std::filesystem::file_size(_tempFile, ignored) == 0) {
        std::filesystem::remove(_tempFile, ignored);  // opened for an answer that never came
    }
    // A partial file that passed both branches stays on disk: 300 bytes left now let the next
    // Start resume at byte 300.
    Finish(_bundle.FileName + " Error : " + error + " (" + _url + ")");
}

std::uint64_t BundleDownload::ExpectedBytes() const { return _bundle.Size - _resumedFrom; }

std::string BundleDownload::LengthDisagreement() const {
    const long code = _request->ResponseCode();
    // Only a 2xx answer carries the bundle; the length of an error page says nothing about it.
    if (code < 200 || code >= 300) return {};
    const auto length = _request->GetResponseHeader("Content-Length");
    // Without the header the body limit set in Send is what bounds the answer.
    if (!length) return {};
    std::uint64_t announced = 0;
    const auto [end, error] = std::from_chars(length->data(), length->data() + length->size(), announced);
    // The whole header must parse as a number. For 1000 bytes with 400 resumed, "600" fits, while
    // "1000" and "600x" are refused.
    if (error == std::errc() && end == length->data() + length->size() && announced == ExpectedBytes()) return {};
    return "The answer's Content-Length " + *length + " disagrees with the " + std::to_string(ExpectedBytes()) +
           " bytes expected from the manifest";
}

void BundleDownload::CheckAndPlace() {
    _checking = true;
    // The worker gets copies and a weak pointer, so it touches no member and a result for a
    // destroyed download is dropped. This needs the object to be owned by a shared_ptr; otherwise
    // the pointer is empty and no result arrives.
    std::weak_ptr<BundleDownload> self = weak_from_this();
    _check = std::async(std::launch::async, [self, file = _tempFile, size = _bundle.Size, sha = _bundle.Sha256] {
        std::string mismatch = CheckFile(file, size, sha);
        StageQueue::Post(FrameStage::EarlyUpdate, [self, mismatch = std::move(mismatch)] {
            if (auto download = self.lock()) download->OnChecked(mismatch);
        });
    });
    if (_received) _received();
}

void BundleDownload::OnChecked(const std::string& mismatch) {
    _checking = false;
    if (_done) return;
    std::error_code error;
    if (!mismatch.empty()) {
        // If it stayed, a corrupt file of the right size would be taken by the next Start as
        // complete and fail the check again.
        std::filesystem::remove(_tempFile, error);
        Finish(mismatch);
        return;
    }
    // When the move fails the temporary file remains, and the next Start goes straight to checking
    // it.
    std::filesystem::rename(_tempFile, _finalFile, error);
    Finish(error ? "Cannot move " + _tempFile.string() + " into place: " + error.message() : std::string());
}

void BundleDownload::Finish(const std::string& error) {
    if (_done) return;
    // Set before the callback, so code called from there already sees the transfer as over.
    _done = true;
    if (_finished) _finished(*this, error);
}

std::uint64_t BundleDownload::BytesOnHand() const {
    // The request is retired by now, so the sum below would fall back to the resumed part alone.
    if (_checking) return _bundle.Size;
    return _resumedFrom + (_request ? _request->DownloadedBytes() : 0);
}

}  // namespace Engine::Bundles
