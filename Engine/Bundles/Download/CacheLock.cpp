/*
 * Pairs a process-wide map of weak pointers with a flock on a file in the cache: TryAcquire hands
 * out the live hold for a root or takes a new lock.
 */
#include "Engine/Bundles/Download/CacheLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <map>
#include <string>

namespace Engine::Bundles {
namespace {

std::map<std::string, std::weak_ptr<CacheLock>>& Holds() {
    static auto& holds = *new std::map<std::string, std::weak_ptr<CacheLock>>();  // leaked on purpose: ProcessState.h
    return holds;
}

}  // namespace

std::shared_ptr<CacheLock> CacheLock::TryAcquire(const std::filesystem::path& cacheRoot) {
    const std::string key = cacheRoot.lexically_normal().string();
    auto& holds = Holds();
    if (auto it = holds.find(key); it != holds.end()) {
        // A flock belongs to one opening of the file, so opening it again in this process would
        // collide with its own hold.
        if (auto held = it->second.lock()) return held;
    }
    std::error_code ignored;
    std::filesystem::create_directories(cacheRoot, ignored);
    const int descriptor = ::open((cacheRoot / FileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0) return nullptr;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return nullptr;
    }
    std::shared_ptr<CacheLock> hold(new CacheLock(descriptor));
    // Stored weakly, so the map does not keep the lock alive after its last user.
    holds[key] = hold;
    return hold;
}

CacheLock::~CacheLock() { ::close(_descriptor); }  // closing releases the lock

}  // namespace Engine::Bundles
