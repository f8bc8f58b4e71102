/*
 * Reads whole files and replaces them through a sibling partial file. WriteFileAtomically drives
 * the order: WritePartial fills, optionally flushes and closes the partial file, the rename
 * publishes it, and SyncFolder then flushes the folder. The first error ends the sequence and is
 * what the caller gets.
 */
#include "Engine/Core/File.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>

namespace Engine::File {
namespace {

// Call it straight after the failing call, because any later library call may overwrite errno.
std::error_code LastError() { return {errno, std::generic_category()}; }

// write may accept fewer bytes than asked, so the loop drops what was taken and goes on with the
// rest.
std::error_code WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return LastError();
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return {};
}

std::error_code WritePartial(const std::filesystem::path& partial, std::string_view bytes, Durability durability) {
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return LastError();
    std::error_code error = WriteAll(fd, bytes);
    if (!error && durability == Durability::PowerLoss && ::fsync(fd) != 0) error = LastError();
    // The descriptor is closed even after a failed write, and a close error counts only when
    // nothing failed earlier.
    if (::close(fd) != 0 && !error) error = LastError();
    return error;
}

void SyncFolder(const std::filesystem::path& folder) {
    // A bare file name has an empty parent path, which stands for the current folder.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;  // the rename is done; a folder that cannot be opened only loses the flush
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return bytes;
}

std::filesystem::path PartialFile(const std::filesystem::path& path) { return path.string() + ".partial"; }

std::error_code WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, Durability durability) {
    const std::filesystem::path partial = PartialFile(path);
    std::error_code error = WritePartial(partial, bytes, durability);
    if (!error) std::filesystem::rename(partial, path, error);
    if (error) {
        // The clean-up has its own error variable, so it cannot replace the one being returned.
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        return error;
    }
    if (durability == Durability::PowerLoss) SyncFolder(path.parent_path());
    return {};
}

}  // namespace Engine::File
