#pragma once
// One attempt at fetching a bundle into a package cache. The attempt
// writes into the bundle's temporary file: a partial file left by an earlier
// attempt (or an earlier run) is resumed with a Range request, and the answer
// is appended only when the server sends just that range (206); an answer
// with the whole file (200) starts the file again from zero. The manifest's
// size bounds the answer: one announcing another Content-Length, or growing
// past the size, is stopped at once and its file deleted, and so is a file
// left empty by a failed attempt. A finished file is checked for size and
// SHA-256 off the main thread, then renamed into place atomically; a file
// that does not match is deleted.
//
// Main thread only. Watch it once per frame. The finish callback runs on the
// main thread, inside a request's completion or a queued continuation; it may
// start other work but must not destroy this object there and then.
// Destroying it stops its transfer and keeps the partial file for resuming.
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>

#include "Engine/Bundles/PackageManifest.h"
#include "Engine/Loop/RealTime.h"
#include "Engine/Net/WebRequest.h"

namespace Engine::Bundles {

class BundleDownload : public std::enable_shared_from_this<BundleDownload> {
public:
    // Empty error on success.
    using Finished = std::function<void(BundleDownload&, const std::string& error)>;
    // The transfer is over and the check begins; the network is free for another file.
    using Received = std::function<void()>;
    // A transfer that receives nothing for this long (on the real-time clock)
    // fails its attempt.
    static constexpr std::chrono::seconds StallLimit{60};

    BundleDownload(ManifestBundle bundle, std::filesystem::path tempFile, std::filesystem::path finalFile,
                   Received received, Finished finished);
    ~BundleDownload();
    BundleDownload(const BundleDownload&) = delete;
    BundleDownload& operator=(const BundleDownload&) = delete;

    const ManifestBundle& Bundle() const { return _bundle; }
    // Starts the attempt from the address, once; Finished reports its outcome.
    void Start(const std::string& url);
    // Restarts a ranged request answered with the whole file at once, rather
    // than after the whole file was received, and stops a stalled transfer.
    void Watch();
    // Bytes of the file on hand: the resumed part and what has arrived since.
    std::uint64_t BytesOnHand() const;
    // Still receiving (not yet checking or finished).
    bool Transferring() const { return !_checking && !_done; }

private:
    void Send();
    void OnTransferDone();
    void Restart();
    void CheckAndPlace();
    void OnChecked(const std::string& mismatch);
    void Finish(const std::string& error);
    // The bytes the manifest leaves for this request to bring.
    std::uint64_t ExpectedBytes() const;
    // Why the answer's Content-Length refuses it; empty when it fits or is absent.
    std::string LengthDisagreement() const;

    ManifestBundle _bundle;
    std::filesystem::path _tempFile, _finalFile;
    Received _received;
    Finished _finished;
    std::string _url;
    std::unique_ptr<WebRequest> _request;
    std::unique_ptr<WebRequest> _retired;  // finished inside its own completion; dropped later
    std::uint64_t _resumedFrom = 0;
    bool _checking = false;
    bool _done = false;
    bool _stalled = false;
    std::string _refusal;  // the answer was stopped for not matching the manifest
    std::uint64_t _lastBytes = 0;
    RealTime::TimePoint _lastProgress;
    std::future<void> _check;
};

}  // namespace Engine::Bundles
