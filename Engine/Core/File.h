#pragma once
// Whole-file reads and writes.
//
// WriteFileAtomically writes the bytes to "<path>.partial" beside the file
// and renames that over `path`, so a reader, this process after a kill, or
// another process sees the old content or the new, never a part. What a
// power loss or a crash of the system leaves depends on the durability
// asked for:
//   - Durability::ProcessKill: nothing is flushed. The rename may reach the
//     disk before the bytes, so the file can come back empty or cut. For
//     files the writer can make again (a port file, a generated asset).
//   - Durability::PowerLoss: the file is flushed before the rename and the
//     folder after it (fsync), so once the call returns the new content
//     survives a power loss, and before that the old content does.
//
// The bundle cache's manifests, signatures and app-version marker are
// written with PowerLoss: a cached manifest that came back cut would fail
// its signature when the package is set up from the built-in copy, and the
// set-up would fail on every start. They are a few small files per content
// update; the bundles themselves arrive through the download, which checks
// their size and hash, and never through this call.
//
// The file it leaves is its owner's only (mode 0600): what the shell keeps
// (purchases, cached manifests) is no other user's to read.
//
// Any thread; two writers of the same path at once must be kept apart by the
// caller (they share the ".partial" file).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace Engine::File {

// The bytes of the file, or nothing when it cannot be opened or read.
std::optional<std::string> ReadFile(const std::filesystem::path& path);

enum class Durability { ProcessKill, PowerLoss };

// Replaces the content of `path` with `bytes` as described above. The answer
// is the error that stopped it (the old content is then kept and the
// ".partial" file removed), or none.
[[nodiscard]] std::error_code WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                                  Durability durability);

// The name the bytes are written under before the rename.
std::filesystem::path PartialFile(const std::filesystem::path& path);

}  // namespace Engine::File
