#pragma once
// The cache files this process is downloading, so that two downloaders never
// write one file at once and a cache clear leaves it alone. A claim names a
// bundle by its SHA-256 within a cache, which covers both its temporary and
// its final file. Main thread only.
#include <filesystem>
#include <string>

namespace Engine::Bundles::FileClaims {

// False while another download of this process holds the file.
bool TryClaim(const std::filesystem::path& cacheRoot, const std::string& sha256);
void Release(const std::filesystem::path& cacheRoot, const std::string& sha256);
bool IsClaimed(const std::filesystem::path& cacheRoot, const std::string& sha256);

}  // namespace Engine::Bundles::FileClaims
