#pragma once
// Keeps other processes out of a package cache while this one downloads into
// it or clears it: an exclusive advisory lock on "<cache root>/DownloadLock".
// Every downloader and clear of this process shares one hold per cache (they
// keep out of each other's way through FileClaims), released when the last
// of them lets go. Main thread only.
#include <filesystem>
#include <memory>

namespace Engine::Bundles {

class CacheLock {
public:
    static constexpr const char* FileName = "DownloadLock";

    // This process's hold on the cache, or none while another process holds it.
    static std::shared_ptr<CacheLock> TryAcquire(const std::filesystem::path& cacheRoot);

    ~CacheLock();
    CacheLock(const CacheLock&) = delete;
    CacheLock& operator=(const CacheLock&) = delete;

private:
    explicit CacheLock(int descriptor) : _descriptor(descriptor) {}
    int _descriptor;
};

}  // namespace Engine::Bundles
