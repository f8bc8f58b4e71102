#include "RovuzoVurozarur/Runtime/Core/Utility/Path.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"

namespace RovuzoVurozarur::Utility::Path {
namespace fs = std::filesystem;
namespace {

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// A real folder: not a link to one, which would lead out of the tree.
bool IsOwnDirectory(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error));
}

bool RemoveEmptyTree(const fs::path& directory) {
    if (!IsOwnDirectory(directory)) return false;

    std::vector<fs::path> subdirectories;
    bool holdsFiles = false;
    std::error_code error;
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        if (IsOwnDirectory(it->path()))
            subdirectories.push_back(it->path());
        else
            holdsFiles = true;
    }
    if (error) return false;

    size_t kept = subdirectories.size();
    for (const fs::path& subdirectory : subdirectories) {
        if (RemoveEmptyTree(subdirectory)) --kept;
    }
    if (kept > 0 || holdsFiles) return false;
    // Not recursive: a file that appeared meanwhile makes this fail, and stays.
    return fs::remove(directory, error);
}

}  // namespace

std::string GetRegularPath(std::string_view path) {
    std::string regular(path);
    std::replace(regular.begin(), regular.end(), '\\', '/');
    return regular;
}

std::string GetRemotePath(std::string_view path) {
    if (path.empty()) return {};
    std::string remote = GetRegularPath(path);
    if (remote.find("://") != std::string::npos) return remote;
    remote.insert(0, "file:///");
    ReplaceAll(remote, "file:////", "file:///");
    return remote;
}

bool RemoveEmptyDirectory(const std::string& directoryName) {
    if (directoryName.empty()) throw FrameworkException("Directory name is invalid.");
    return RemoveEmptyTree(fs::path(directoryName));
}

}  // namespace RovuzoVurozarur::Utility::Path
