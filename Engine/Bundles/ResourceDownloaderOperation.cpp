/*
 * Moves each file, known by its index in _files, from _waiting to _running and then to done, to
 * failed or back to _waiting for another attempt. OnStart fills the queue. OnUpdate first needs
 * the cache lock, then watches the running downloads, starts waiting ones, reports progress and
 * ends the operation once both containers are empty. Downloads also call back into StartWaiting
 * and OnFileFinished between those steps, so the containers can change inside a call. A file's
 * claim in FileClaims is held while it is in _running, and OnFileFinished or StopAll gives it
 * back.
 */
#include "Engine/Bundles/ResourceDownloaderOperation.h"

#include <algorithm>

#include "Engine/Bundles/BundleSystem.h"
#include "Engine/Bundles/Download/BundleDownload.h"
#include "Engine/Bundles/Download/CacheLock.h"
#include "Engine/Bundles/Download/FileClaims.h"
#include "Engine/Bundles/FileSystems/CacheFileSystem.h"
#include "Engine/Bundles/OperationSystem.h"
#include "Engine/Core/Exception.h"

namespace Engine::Bundles {

// A limit below 1 becomes 1 and a negative retry count becomes 0, so a transfer can start and a
// file gets at least one attempt.
ResourceDownloaderOperation::ResourceDownloaderOperation(std::string packageName,
                                                         std::shared_ptr<CacheFileSystem> cache,
                                                         std::vector<ManifestBundle> bundles, int downloadingMaxNumber,
                                                         int failedTryAgain, std::string refusal)
    : _packageName(std::move(packageName)),
      _cache(std::move(cache)),
      _files(std::move(bundles)),
      _maxConcurrent(std::max(1, downloadingMaxNumber)),
      _retries(std::max(0, failedTryAgain)),
      _refusal(std::move(refusal)) {
    for (const auto& file : _files) _totalBytes += file.Size;
}

ResourceDownloaderOperation::~ResourceDownloaderOperation() { StopAll(); }

std::uint64_t ResourceDownloaderOperation::CurrentDownloadBytes() const {
    std::uint64_t bytes = _doneBytes;
    for (const auto& [file, running] : _running) bytes += running.first->BytesOnHand();
    // The cap keeps the progress fraction from passing 1 if a transfer holds more than the
    // manifest's sizes add up to.
    return std::min(bytes, _totalBytes);
}

void ResourceDownloaderOperation::BeginDownload() {
    if (Status() != OperationStatus::None) return;
    OperationSystem::Start(std::static_pointer_cast<BundleOperation>(shared_from_this()));
}

void ResourceDownloaderOperation::Dispose() {
    StopAll();
    Fail("The downloader was disposed.");
}

// The keys of _running tell which claims to release, so this loop comes before the clear. A second
// call, as when the destructor follows Dispose, finds nothing left to release.
void ResourceDownloaderOperation::StopAll() {
    if (_cache) {
        for (const auto& [file, running] : _running) FileClaims::Release(_cache->Root(), _files[file].Sha256);
    }
    _running.clear();  // each download stops its transfer
    _waiting.clear();
    _lock.reset();
}

void ResourceDownloaderOperation::OnStart() {
    if (!_refusal.empty()) throw Exception(_refusal);
    for (std::size_t i = 0; i < _files.size(); ++i) _waiting.push_back({i, 0});
}

void ResourceDownloaderOperation::OnUpdate() {
    _finished.clear();
    // An empty download list needs no lock and goes straight on to succeed in this update.
    if (!_files.empty() && !_lock) {
        _lock = CacheLock::TryAcquire(_cache->Root());
        if (!_lock) return;  // another process is filling or clearing this cache
    }
    // Watching goes over a copy, because a callback may erase from or add to _running, and the
    // copied pointers keep each download alive meanwhile.
    std::vector<std::shared_ptr<BundleDownload>> running;
    for (const auto& [file, entry] : _running) running.push_back(entry.first);
    for (const auto& download : running) download->Watch();
    StartWaiting();
    ReportProgress();
    FinishIfIdle();
}

void ResourceDownloaderOperation::StartWaiting() {
    // _starting turns away a nested call from a callback while the loop below walks the
    // swapped-out queue. A retry queued meanwhile lands in _waiting and is left for a later pass.
    if (!_lock || _starting || IsDone()) return;
    _starting = true;
    std::deque<Pending> waiting;
    waiting.swap(_waiting);
    const auto& root = _cache->Root();
    for (const Pending& item : waiting) {
        const ManifestBundle& bundle = _files[item.File];
        // TryClaim comes last so that no claim is taken for a file that cannot start now. The loop
        // goes on after the limit is reached, since leaving it would lose the rest of the
        // swapped-out queue.
        if (IsDone() || Transferring() >= _maxConcurrent || !FileClaims::TryClaim(root, bundle.Sha256)) {
            _waiting.push_back(item);  // the limit is reached, or another downloader has the file
            continue;
        }
        // Its full size counts as done, because the totals were fixed in the constructor and still
        // include this file.
        if (_cache->Exists(bundle)) {  // fetched meanwhile by another downloader
            FileClaims::Release(root, bundle.Sha256);
            ++_doneCount;
            _doneBytes += bundle.Size;
            continue;
        }
        StartOne(item);
    }
    _starting = false;
}

int ResourceDownloaderOperation::Transferring() const {
    // Entries being checked stay in _running without being counted, so _running can be larger than
    // _maxConcurrent.
    return static_cast<int>(std::count_if(_running.begin(), _running.end(),
                                          [](const auto& entry) { return entry.second.first->Transferring(); }));
}

void ResourceDownloaderOperation::StartOne(const Pending& item) {
    const ManifestBundle& bundle = _files[item.File];
    IRemoteServices* remote = _cache->Remote();
    // With two retries, attempt 0 uses the main address, 1 the fallback and 2 the main address
    // again.
    const std::string url = item.Attempt % 2 == 0 ? remote->GetRemoteMainURL(bundle.FileName)
                                                  : remote->GetRemoteFallbackURL(bundle.FileName);
    auto download = std::make_shared<BundleDownload>(
        bundle, _cache->TempPath(bundle), _cache->BundlePath(bundle), [this] { StartWaiting(); },
        [this](BundleDownload& done, const std::string& error) { OnFileFinished(done, error); });
    // Registered before Start, so that a callback arriving during Start finds its entry.
    _running[item.File] = {download, item.Attempt};
    download->Start(url);
}

void ResourceDownloaderOperation::OnFileFinished(BundleDownload& download, const std::string& error) {
    auto it = std::find_if(_running.begin(), _running.end(),
                           [&](const auto& entry) { return entry.second.first.get() == &download; });
    // A download that StopAll already removed has nothing left to settle.
    if (it == _running.end()) return;
    const std::size_t file = it->first;
    const int attempt = it->second.second;
    _finished.push_back(std::move(it->second.first));  // it is still on the call stack
    // Erased before _doneBytes grows, or the file would count both as running and as done.
    _running.erase(it);
    const ManifestBundle& bundle = _files[file];
    // Released before StartWaiting below, which must claim the file anew for a retry.
    FileClaims::Release(_cache->Root(), bundle.Sha256);
    if (error.empty()) {
        ++_doneCount;
        _doneBytes += bundle.Size;
    } else if (attempt < _retries) {
        BundleSystem::LogWarning(error + "; trying again.");
        // With _retries at 2, attempts 0 and 1 come back here and attempt 2 is the last. The front
        // place puts the retry ahead of files not yet tried.
        _waiting.push_front({file, attempt + 1});
    } else {
        BundleSystem::LogError(error);
        // A failed file adds to neither _doneCount nor _doneBytes.
        _failedFiles.push_back(bundle.FileName);
        if (DownloadErrorCallback) DownloadErrorCallback({_packageName, bundle.FileName, error});
    }
    StartWaiting();
    FinishIfIdle();
}

void ResourceDownloaderOperation::ReportProgress() {
    const std::uint64_t bytes = CurrentDownloadBytes();
    // _reportedCount starts at -1, so the first report goes out even with nothing done.
    if (_doneCount == _reportedCount && bytes == _reportedBytes) return;
    _reportedCount = _doneCount;
    _reportedBytes = bytes;
    const int total = TotalDownloadCount();
    // 50 of 200 bytes gives 0.25. If every size is zero, files are counted instead, and an empty
    // list is complete at once.
    float progress = _totalBytes > 0 ? static_cast<float>(bytes) / static_cast<float>(_totalBytes)
                     : total > 0     ? static_cast<float>(_doneCount) / static_cast<float>(total)
                                     : 1.0f;
    SetProgress(progress);
    if (DownloadUpdateCallback) DownloadUpdateCallback({_packageName, progress, total, _doneCount, _totalBytes, bytes});
}

void ResourceDownloaderOperation::FinishIfIdle() {
    if (IsDone() || Status() != OperationStatus::Processing || !_waiting.empty() || !_running.empty()) return;
    ReportProgress();
    _lock.reset();
    if (_failedFiles.empty()) {
        Succeed();
        return;
    }
    std::string names;
    for (const auto& name : _failedFiles) names += (names.empty() ? "" : ", ") + name;
    Fail("Failed to download " + std::to_string(_failedFiles.size()) + " file(s) of package '" + _packageName +
         "': " + names + ".");
}

}  // namespace Engine::Bundles
