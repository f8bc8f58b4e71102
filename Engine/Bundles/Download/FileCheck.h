#pragma once
// Whether a file on disk is the one a manifest lists: its size, then its
// SHA-256, read in chunks so a large bundle is never held in memory whole.
// Safe on any thread; the downloader runs it off the main thread.
#include <cstdint>
#include <filesystem>
#include <string>

namespace Engine::Bundles {

// Empty when the file matches; otherwise the reason, naming the file.
std::string CheckFile(const std::filesystem::path& file, std::uint64_t size, const std::string& sha256Hex);

}  // namespace Engine::Bundles
