#pragma once
// Utility::Path: path texts and the clean-up of empty folder trees.
//
// Stateless; each call works on the calling thread.
#include <string>
#include <string_view>

namespace RovuzoVurozarur::Utility::Path {

// `path` with every backslash replaced by "/".
std::string GetRegularPath(std::string_view path);

// A file address for a local path ("file:///" and the path with forward
// slashes, exactly three slashes after "file:" for an absolute path), or the
// path with forward slashes when it already holds a scheme ("://").
// Empty stays empty.
std::string GetRemotePath(std::string_view path);

// Removes every empty folder of the tree at `directoryName`, deepest first,
// and the folder itself when it ends up empty; answers true when it was
// removed. Folders that hold a file anywhere below stay. Symbolic links are
// never followed: a link (to a folder or anything else) counts as a file of
// the folder holding it, and a `directoryName` that is itself a link is left
// alone (false). File-system errors give false, with the folders removed so
// far staying removed. Throws FrameworkException "Directory name is invalid."
// for an empty name.
bool RemoveEmptyDirectory(const std::string& directoryName);

}  // namespace RovuzoVurozarur::Utility::Path
