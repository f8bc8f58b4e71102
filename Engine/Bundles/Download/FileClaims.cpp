/*
 * Keeps the claims as a process-wide set of strings, one per cache root and hash.
 */
#include "Engine/Bundles/Download/FileClaims.h"

#include <set>

namespace Engine::Bundles::FileClaims {
namespace {

std::set<std::string>& Claims() {
    static auto& claims = *new std::set<std::string>();  // leaked on purpose: ProcessState.h
    return claims;
}

std::string Key(const std::filesystem::path& cacheRoot, const std::string& sha256) {
    // Normalizing makes "cache/./a" and "cache/a" the same claim.
    return cacheRoot.lexically_normal().string() + "|" + sha256;
}

}  // namespace

bool TryClaim(const std::filesystem::path& cacheRoot, const std::string& sha256) {
    // The insert tests and claims in one step; second is false when the key was already there.
    return Claims().insert(Key(cacheRoot, sha256)).second;
}

void Release(const std::filesystem::path& cacheRoot, const std::string& sha256) {
    Claims().erase(Key(cacheRoot, sha256));
}

bool IsClaimed(const std::filesystem::path& cacheRoot, const std::string& sha256) {
    return Claims().count(Key(cacheRoot, sha256)) > 0;
}

}  // namespace Engine::Bundles::FileClaims
