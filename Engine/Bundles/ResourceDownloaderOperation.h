#pragma once
// Fetches the bundles of a package that the device lacks into its cache,
// created by Package::CreateResourceDownloader for a tag (or for every
// bundle). It counts files and bytes to fetch and done, runs at most
// `downloadingMaxNumber` transfers at once (a received file is checked while
// the next one arrives) and tries a failed file again up
// to `failedTryAgain` times, the main address first and then alternately the
// fallback and the main address.
//
// Nothing is fetched before BeginDownload. The operation succeeds once every
// file is in the cache, or fails once the others are done when any file ran
// out of attempts; each such file is reported to the error callback. The
// progress callback reports the counters whenever they moved, at most once
// per frame and once more at the end.
//
// Downloaders of one package share its cache: a file that another downloader
// of this process is fetching is waited for and then counted as done, and a
// downloader waits while another process holds the cache (CacheLock).
//
// Main thread only; callbacks arrive there. Dispose (or destruction) stops
// every transfer at once and keeps partial files for the next downloader.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Bundles/BundleOperation.h"
#include "Engine/Bundles/PackageManifest.h"

namespace Engine::Bundles {

class BundleDownload;
class CacheFileSystem;
class CacheLock;

struct DownloadErrorData {
    std::string PackageName;
    std::string FileName;
    std::string ErrorInfo;
};

struct DownloadUpdateData {
    std::string PackageName;
    float Progress = 0;
    int TotalDownloadCount = 0;
    int CurrentDownloadCount = 0;
    std::uint64_t TotalDownloadBytes = 0;
    std::uint64_t CurrentDownloadBytes = 0;
};

class ResourceDownloaderOperation final : public BundleOperation {
public:
    // `cache` is null, with `refusal` saying why, for a package that cannot
    // download; such a downloader fails once begun.
    ResourceDownloaderOperation(std::string packageName, std::shared_ptr<CacheFileSystem> cache,
                                std::vector<ManifestBundle> bundles, int downloadingMaxNumber, int failedTryAgain,
                                std::string refusal = {});
    ~ResourceDownloaderOperation() override;

    const std::string& PackageName() const { return _packageName; }
    int TotalDownloadCount() const { return static_cast<int>(_files.size()); }
    int CurrentDownloadCount() const { return _doneCount; }
    std::uint64_t TotalDownloadBytes() const { return _totalBytes; }
    // Bytes of finished files plus what the running transfers hold so far.
    std::uint64_t CurrentDownloadBytes() const;

    std::function<void(const DownloadErrorData&)> DownloadErrorCallback;
    std::function<void(const DownloadUpdateData&)> DownloadUpdateCallback;

    // Starts the downloads; later calls do nothing.
    void BeginDownload();
    // Stops every transfer and fails the operation ("The downloader was
    // disposed."), without calling the error callback.
    void Dispose();

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    struct Pending {
        std::size_t File;
        int Attempt;
    };

    void StartWaiting();
    void StartOne(const Pending& item);
    // Downloads still receiving; those being checked leave the network free.
    int Transferring() const;
    void OnFileFinished(BundleDownload& download, const std::string& error);
    void ReportProgress();
    void FinishIfIdle();
    void StopAll();

    std::string _packageName;
    std::shared_ptr<CacheFileSystem> _cache;
    std::vector<ManifestBundle> _files;
    int _maxConcurrent;
    int _retries;
    std::string _refusal;
    std::uint64_t _totalBytes = 0;
    std::uint64_t _doneBytes = 0;
    int _doneCount = 0;
    std::vector<std::string> _failedFiles;
    std::shared_ptr<CacheLock> _lock;
    std::deque<Pending> _waiting;
    std::map<std::size_t, std::pair<std::shared_ptr<BundleDownload>, int>> _running;  // file -> download, attempt
    std::vector<std::shared_ptr<BundleDownload>> _finished;                           // dropped on the next frame
    bool _starting = false;
    int _reportedCount = -1;
    std::uint64_t _reportedBytes = 0;
};

}  // namespace Engine::Bundles
